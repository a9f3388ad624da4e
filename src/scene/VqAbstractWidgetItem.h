#pragma once
#include "scene/VqGraphicsItem.h"
#include "scene/VqItem.h"
#include "scene/VqResizableGraphicsItem.h"

#include <QGraphicsProxyWidget>
#include <QImage>
#include <QMap>
#include <QString>
#include <QUrl>

class QGraphicsItem;

/// A web widget on a page as the page model, its file reader and writer and
/// the repository handle it: its package, its entries, its snapshot and its
/// frozen state. The web engine lies above the page model, so the items
/// themselves (VqGraphicsWidgetItem) come from VqWidgetItemFactory.
class VqAbstractWidgetItem : public QGraphicsProxyWidget,
                             public VqItem,
                             public VqResizableGraphicsItem,
                             public VqGraphicsItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqAbstractWidgetItem)
public:
    enum class WidgetType { W3C = 0, Apple = 1, Other = 2 };

    ~VqAbstractWidgetItem() override;

    /// The kind of the package by its MIME type: "application/widget" W3C,
    /// "application/vnd.apple-widget" Apple, anything else Other.
    static WidgetType widgetType(const QUrl &url);

    using VqResizableGraphicsItem::resize;
    using VqResizableGraphicsItem::size;

    /// The package the item was made from.
    virtual QUrl widgetUrl() const = 0;
    /// Points the item at a copy of its package folder (a local file URL).
    virtual void setWidgetUrl(const QUrl &url) = 0;
    /// The package folder, without a trailing "/".
    virtual QString packageFolder() const = 0;
    /// The start file: a file name inside the package or an absolute address.
    virtual QString startFileName() const = 0;
    /// The name the package's description declares; empty for kinds that declare none.
    virtual QString metadataName() const;
    /// Whether the roles let the widget lie on a page on this system.
    virtual bool canBeContent() const = 0;
    /// Tool platforms all or none.
    virtual void setCanBeTool(bool canBeTool) = 0;
    /// Loads the start page into the web view again.
    virtual void loadMainHtml() = 0;
    /// Registers the page's script objects (once) and points them at the page
    /// scene holding the item; the scene calls it on each addition.
    virtual void initAPI() = 0;
    /// Attaches and shows, or detaches and hides, the web view.
    virtual void setWebActive(bool active) = 0;
    /// Resizes the view one pixel smaller and back, so that the page lays out again.
    virtual void resizeWebView() = 0;

    /// By key, in increasing key order.
    virtual QMap<QString, QString> preferences() const = 0;
    /// An empty key or an unchanged value is ignored; otherwise the value is
    /// stored and the item's page marked modified. The same holds for the data store.
    virtual void setPreference(const QString &key, const QString &value) = 0;
    virtual QMap<QString, QString> datastoreEntries() const = 0;
    virtual void setDatastoreEntry(const QString &key, const QString &value) = 0;

    virtual bool isFrozen() const = 0;
    virtual void setFreezable(bool freezable) = 0;
    /// Keeps picture as the snapshot and frozen as the frozen state.
    virtual void setSnapshot(const QImage &picture, bool frozen) = 0;
    /// Paints the web view into a picture of the item's size, kept as the
    /// snapshot; the frozen state is not changed.
    virtual QImage takeSnapshot() = 0;
    /// Writes the snapshot to the snapshot URL's local file, when there is one.
    virtual void saveSnapshot() = 0;
    virtual void setDocumentWidgetUrl(const QUrl &url) = 0;
    virtual void setSnapshotUrl(const QUrl &url) = 0;

    /// A copy without web view holding all that the page file keeps: for the
    /// repository's writer. The caller owns it.
    virtual VqAbstractWidgetItem *pageFileCopy() const = 0;

protected:
    explicit VqAbstractWidgetItem(QGraphicsItem *parent);
};
