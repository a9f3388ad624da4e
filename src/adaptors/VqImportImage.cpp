/*
 * Turns an image file into the background of a page in two steps that share m_lastPicture.
 * importItems() decodes the file and stores the result there; placeImportedItem() builds the
 * page's image from it and clears it. Each import therefore has to be placed before the next one
 * overwrites the stored picture.
 */
#include "adaptors/VqImportImage.h"

#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsScene.h"

#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqPictureDecoder.h"

#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QPointF>

VqImportImage::VqImportImage(QObject *parent)
    : VqPageBasedImportAdaptor(parent)
{
}

VqImportImage::~VqImportImage() = default;

QStringList VqImportImage::supportedExtensions() const
{
    QStringList extensions;
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    for (const QByteArray &format : formats)
        extensions.append(QString::fromLatin1(format).toLower());
    return extensions;
}

QString VqImportImage::importFileFilter() const
{
    // The formats "png" and "jpg" would give "(*.png *.jpg)"; the first "*." is written here, the
    // others come from the separator.
    return tr("Image Format (") + QStringLiteral("*.") + supportedExtensions().join(QStringLiteral(" *."))
        + QLatin1Char(')');
}

QList<VqGraphicsItem *> VqImportImage::importItems(const QUuid &uuid, const QString &path)
{
    Q_UNUSED(uuid)
    m_lastPicture = VqGraphicsScene::decodePicture(
        VqFileSystemUtils::readBoundedFile(path, VqPictureDecoder::maximumFileBytes).value_or(QByteArray()));
    // When reading yields no value, the decoder gets an empty array, so an unreadable file ends in
    // the same message as undecodable data.
    if (m_lastPicture.picture.isNull()) {
        setFailureReason(tr("the file is not an image that can be read"));
        return {};
    }
    auto *item = new VqGraphicsPixmapItem();
    item->setPixmap(QPixmap::fromImage(m_lastPicture.picture));
    return {item};
}

void VqImportImage::placeImportedItem(const std::shared_ptr<VqGraphicsScene> &page, VqGraphicsItem *item)
{
    // The item from importItems() is not added to the page: addDecodedImage() makes its own from
    // the stored picture. This method owns the item passed in, and the caller must not use it
    // afterwards.
    delete item;
    if (VqGraphicsPixmapItem *image = page->addDecodedImage(m_lastPicture, nullptr, QPointF(0, 0), 1.0, false))
        page->setAsBackgroundObject(image, true, false);
    // Drops the decoded data, which could be large, once the page has its image.
    m_lastPicture = {};
}

const QString &VqImportImage::assetFolder()
{
    // Static because the method returns a reference, which must stay valid after the call.
    static const QString none;
    return none;
}
