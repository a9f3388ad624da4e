#pragma once
#include <QList>
#include <QMimeData>

class VqItem;

/// Board items on the clipboard, carried in the object. Sets no format itself:
/// whoever hands it to the clipboard sets VqApplication::mimeTypePageItem.
class VqMimeDataGraphicsItem final : public QMimeData
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqMimeDataGraphicsItem)
public:
    /// items are not owned: destroying this object leaves them alive.
    explicit VqMimeDataGraphicsItem(const QList<VqItem *> &items);
    ~VqMimeDataGraphicsItem() override;

    QList<VqItem *> items() const;

private:
    QList<VqItem *> m_items; // not owned
};
