#pragma once
#include <QPixmap>
#include <QString>
#include <QUuid>

/// Pictures for the scene tests, and where a document keeps them.
namespace VqTestPictures {
/// The message the board shows when a picture cannot be stored in the document.
extern const QString storeFailedMessage;

/// A picture of width x height pixels, all of one colour, whose content no test looks at.
QPixmap somePixmap(int width = 8, int height = 8);
/// The file the picture of uuid has in documentFolder with extension ("png", "svg", …).
QString imagePath(const QString &documentFolder, const QUuid &uuid, const QString &extension);
} // namespace VqTestPictures
