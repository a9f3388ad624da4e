#include "adaptors/VqImportImage.h"

#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsScene.h"

#include <QFile>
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
    return tr("Image Format (") + QStringLiteral("*.") + supportedExtensions().join(QStringLiteral(" *."))
        + QLatin1Char(')');
}

QList<VqGraphicsItem *> VqImportImage::importItems(const QUuid &uuid, const QString &path)
{
    Q_UNUSED(uuid)
    const QPixmap pixmap(path);
    if (pixmap.isNull()) {
        setFailureReason(tr("the file is not an image that can be read"));
        return {};
    }
    auto *item = new VqGraphicsPixmapItem();
    item->setPixmap(pixmap);
    m_lastFilePath = path;
    return {item};
}

void VqImportImage::placeImportedItem(const std::shared_ptr<VqGraphicsScene> &page, VqGraphicsItem *item)
{
    delete item;
    QFile file(m_lastFilePath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    if (VqGraphicsPixmapItem *image = page->addImage(file.readAll(), nullptr, QPointF(0, 0), 1.0, false, true))
        page->setAsBackgroundObject(image, true, false);
}

const QString &VqImportImage::assetFolder()
{
    static const QString none;
    return none;
}
