/*
 * Loads a key's label picture in the constructor body, as path is initialised after image.
 */
#include "keyboard/VqKeyLabelImage.h"

#include "keyboard/VqKeyImageSet.h"

VqKeyLabelImage::VqKeyLabelImage(const QString &folder, int keyHeight, const QString &imageName)
    : folder(folder)
    , keyHeight(keyHeight)
    , path(VqKeyImageSet::picturePath(folder, imageName))
{
    image = QImage(path);
}
