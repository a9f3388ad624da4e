/*
 * Adapts a list view to the library's drags and drops and to its icon size setting. While a drag
 * moves, dragMoveEvent() decides from the element under the cursor whether a drop may happen
 * there; dropEvent() then fixes the action and leaves the rest to the base class, which calls the
 * model.
 */
#include "library/VqFeaturesListView.h"

#include "library/VqFeature.h"
#include "library/VqFeaturesMimeData.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QAbstractItemModel>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QList>
#include <QMimeData>
#include <QModelIndex>
#include <QSize>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace {
// The model's role that carries the element itself.
constexpr int elementRole = Qt::UserRole + 1;
constexpr int gridPadding = 20;
} // namespace

VqFeaturesListView::VqFeaturesListView(QWidget *parent, const char *name)
    : QListView(parent)
{
    setObjectName(QString::fromLatin1(name));
    // In overwrite mode a finished move does not make the view remove the dragged rows; the model
    // takes them out itself while it handles the drop.
    setDragDropOverwriteMode(true);
}

VqFeaturesListView::~VqFeaturesListView() = default;

void VqFeaturesListView::thumbnailSizeChanged(int size)
{
    setIconSize(QSize(size, size));
    setGridSize(QSize(size + gridPadding, size + gridPadding));
    VqSettings::instance()->boardFeatureSliderPosition->set(size);
}

void VqFeaturesListView::dragEnterEvent(QDragEnterEvent *event)
{
    // Judges the kind of data alone; the position is left to dragMoveEvent().
    if (event->mimeData()->hasUrls() || event->mimeData()->hasImage())
        event->acceptProposedAction();
}

void VqFeaturesListView::dragMoveEvent(QDragMoveEvent *event)
{
    // The base class is left out on purpose: no drop indicator, no scrolling while dragging.
    const QModelIndex index = indexAt(event->position().toPoint());
    const VqFeature target =
        index.isValid() && model() ? model()->data(index, elementRole).value<VqFeature>() : VqFeature();

    // Library elements need a folder under the cursor, whereas outside URLs and pictures may also
    // fall on empty space.
    if (const auto *libraryData = qobject_cast<const VqFeaturesMimeData *>(event->mimeData())) {
        if (!index.isValid() || !target.isFolder()) {
            event->ignore();
            return;
        }
        // A folder under the cursor that is itself being dragged cannot be the target.
        const QList<VqFeature> dragged = libraryData->features();
        if (std::find(dragged.cbegin(), dragged.cend(), target) != dragged.cend()) {
            event->ignore();
            return;
        }
    }
    if (event->mimeData()->hasUrls() || event->mimeData()->hasImage())
        event->acceptProposedAction();
    else
        event->ignore();
}

void VqFeaturesListView::dropEvent(QDropEvent *event)
{
    // Set before the base class runs, because that passes the event's action on to the model.
    if (event->source() && event->source()->objectName() == QStringLiteral("FeatureList"))
        event->setDropAction(Qt::MoveAction);
    QListView::dropEvent(event);
}
