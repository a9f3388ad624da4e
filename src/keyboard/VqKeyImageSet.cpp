/*
 * Loads the six frame pictures of one key size in the constructor and keeps each path beside its
 * image. Nothing is reloaded later, so a new key size needs a new set.
 */
#include "keyboard/VqKeyImageSet.h"

namespace VqKeyImageSetDetail {
// Path and picture of one frame piece, loaded at the file's own size.
void load(const QString &folder, const QString &name, QString &path, QImage &image)
{
    path = VqKeyImageSet::picturePath(folder, name);
    // A file that cannot be read leaves the image null, while the path is still set.
    image = QImage(path);
}
} // namespace VqKeyImageSetDetail

VqKeyImageSet::VqKeyImageSet(const QString &folder, int keyWidth, int keyHeight)
    : folder(folder)
    , keyWidth(keyWidth)
    , keyHeight(keyHeight)
{
    using VqKeyImageSetDetail::load;
    load(folder, QStringLiteral("left-passive"), leftPassivePath, leftPassive);
    load(folder, QStringLiteral("centre-passive"), centrePassivePath, centrePassive);
    load(folder, QStringLiteral("right-passive"), rightPassivePath, rightPassive);
    load(folder, QStringLiteral("left-active"), leftActivePath, leftActive);
    load(folder, QStringLiteral("centre-active"), centreActivePath, centreActive);
    load(folder, QStringLiteral("right-active"), rightActivePath, rightActive);
}

// Label pictures use it too: folder "16" and name "tab" give
// ":/images/virtual.keyboard/16/tab.png".
QString VqKeyImageSet::picturePath(const QString &folder, const QString &name)
{
    return QStringLiteral(":/images/virtual.keyboard/") + folder + QLatin1Char('/') + name + QStringLiteral(".png");
}
