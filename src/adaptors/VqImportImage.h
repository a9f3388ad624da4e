#pragma once
#include "adaptors/VqPageBasedImportAdaptor.h"

#include "scene/VqGraphicsScene.h"

#include <QString>

/// Imports an image file as one page whose background is the image, scaled
/// down to fit the page when larger.
class VqImportImage final : public VqPageBasedImportAdaptor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqImportImage)
public:
    explicit VqImportImage(QObject *parent = nullptr);
    ~VqImportImage() override;

    /// The image reader's formats, lower-cased, in its order.
    QStringList supportedExtensions() const override;
    QString importFileFilter() const override;
    /// One image item, or none for a file that does not decode.
    QList<VqGraphicsItem *> importItems(const QUuid &uuid, const QString &path) override;
    /// Adds the last decoded file to page as its background (stored in the
    /// document's "images") and deletes item, which only proved the file loads.
    void placeImportedItem(const std::shared_ptr<VqGraphicsScene> &page, VqGraphicsItem *item) override;
    /// Empty: the page stores its own copy.
    const QString &assetFolder() override;

private:
    VqGraphicsScene::DecodedPicture m_lastPicture; // the last file importItems() decoded, until placed
};
