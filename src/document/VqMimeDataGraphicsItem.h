#pragma once
#include <QList>
#include <QMimeData>
#include <QString>

class VqItem;

/// Board items on the clipboard, carried in the object. Sets no format itself:
/// whoever hands it to the clipboard sets mimeType.
class VqMimeDataGraphicsItem final : public QMimeData
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqMimeDataGraphicsItem)
public:
    /// "application/vnd.kestrix-orbelle-page-item": the format of board items on the clipboard.
    static const QString mimeType;

    /// items are not owned: destroying this object leaves them alive.
    explicit VqMimeDataGraphicsItem(const QList<VqItem *> &items);
    ~VqMimeDataGraphicsItem() override;

    QList<VqItem *> items() const;

private:
    QList<VqItem *> m_items; // not owned
};
