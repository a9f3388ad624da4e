#pragma once
#include "document/VqMimeDataItem.h"

#include <QList>
#include <QMimeData>
#include <QString>

/// Pages dragged inside the program. The pages travel in the object; the data
/// of mimeType is empty and only marks the kind.
class VqMimeData final : public QMimeData
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqMimeData)
public:
    /// "application/vnd.kestrix-orbelle-page": the format that marks dragged pages.
    static const QString mimeType;

    /// items in the order the dragging view lists them.
    explicit VqMimeData(const QList<VqMimeDataItem> &items);
    ~VqMimeData() override;

    QList<VqMimeDataItem> items() const;

private:
    QList<VqMimeDataItem> m_items;
};
