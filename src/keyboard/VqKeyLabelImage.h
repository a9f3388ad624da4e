#pragma once
#include <QImage>
#include <QString>

/// The label picture of a control key, made for one key height; a key makes
/// a new one when the palette's key height changes.
class VqKeyLabelImage final
{
public:
    VqKeyLabelImage(const QString &folder, int keyHeight, const QString &imageName);

    QString folder;
    int keyHeight;
    QImage image; // null when the picture cannot be read
    QString path;
};
