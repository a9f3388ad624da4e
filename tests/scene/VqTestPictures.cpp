/*
 * Supplies the scene tests with a plain picture, image paths and an expected message.
 */
#include "scene/VqTestPictures.h"

namespace VqTestPictures {

const QString storeFailedMessage = QStringLiteral("Could not store the image in the document");

QPixmap somePixmap(int width, int height)
{
    QPixmap pixmap(width, height);
    // A new QPixmap has undefined content until it is filled.
    pixmap.fill(Qt::blue);
    return pixmap;
}

QString imagePath(const QString &documentFolder, const QUuid &uuid, const QString &extension)
{
    // toString() keeps the braces around the uuid, so they are part of the file name.
    return documentFolder + QStringLiteral("/images/") + uuid.toString() + QLatin1Char('.') + extension;
}

} // namespace VqTestPictures
