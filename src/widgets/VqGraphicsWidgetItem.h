#pragma once
#include "scene/VqGraphicsItem.h"
#include "scene/VqItem.h"
#include "scene/VqItemEnums.h"
#include "scene/VqResizableGraphicsItem.h"

#include <QGraphicsProxyWidget>
#include <QPixmap>
#include <QUrl>

/// A web widget on a page. This shell carries what the page model relies on;
/// the web view and the script objects are not built yet, so its operations
/// only record that they ran. LayerKind Object, ZLayer Object,
/// a delegate with flags CommonFlags | RespectRatio | HasWebInspectorEntry.
class VqGraphicsWidgetItem : public QGraphicsProxyWidget,
                             public VqItem,
                             public VqResizableGraphicsItem,
                             public VqGraphicsItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqGraphicsWidgetItem)
public:
    enum class Kind { W3C = 0, Apple = 1, Other = 2 };

    ~VqGraphicsWidgetItem() override;

    /// The kind of the package by its MIME type: "application/widget" W3C,
    /// "application/vnd.apple-widget" Apple, anything else Other.
    static Kind widgetType(const QUrl &url);

    int type() const override;
    /// Whether the widget may stand on a page as content (true unless set otherwise).
    bool canBeContent() const;
    void setCanBeContent(bool canBeContent);
    /// Loads the widget's main page.
    void loadMainHtml();
    bool isMainHtmlLoaded() const;
    /// A transparent pixmap of the item's size, kept as the snapshot.
    QPixmap takeSnapshot();
    /// Writes the kept snapshot to the widget's snapshot file.
    void saveSnapshot();
    /// Snapshots written so far.
    int savedSnapshotCount() const;
    /// Lays the web content out again at the item's size.
    void resizeWebView();
    /// Switched off by the board controller while the item is off its page.
    bool isFrozen() const;
    void setFrozen(bool frozen);
    bool isApiInitialized() const;

    void setUuid(const QUuid &uuid) override;
    VqItem *deepCopy() override;
    void copyParametersTo(VqItem *copy) const override;
    std::shared_ptr<VqGraphicsScene> sharedScene() const override;

    void resize(qreal width, qreal height) override;
    void resize(const QSizeF &size) override;
    QSizeF size() const override;

public Q_SLOTS:
    /// Registers the widget's script objects in its page.
    void initAPI();

protected:
    VqGraphicsWidgetItem(const QUrl &widgetUrl, QGraphicsItem *parent);
    virtual VqGraphicsWidgetItem *createCopy() const = 0;

private:
    QPixmap m_snapshot;
    bool m_canBeContent = true;
    bool m_mainHtmlLoaded = false;
    bool m_apiInitialized = false;
    bool m_frozen = false;
    int m_savedSnapshotCount = 0;
};
