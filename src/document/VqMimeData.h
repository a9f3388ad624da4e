#pragma once
#include "document/VqMimeDataItem.h"

#include <QList>
#include <QMimeData>

/// Pages dragged inside the program. The pages travel in the object; the data
/// of VqApplication::mimeTypePage is empty and only marks the kind.
class VqMimeData final : public QMimeData
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqMimeData)
public:
    /// items in the order the dragging view lists them.
    explicit VqMimeData(const QList<VqMimeDataItem> &items);
    ~VqMimeData() override;

    QList<VqMimeDataItem> items() const;

private:
    QList<VqMimeDataItem> m_items;
};
