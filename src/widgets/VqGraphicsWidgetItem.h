#pragma once
#include "scene/VqAbstractWidgetItem.h"
#include "scene/VqItemEnums.h"

#include <QGraphicsProxyWidget>
#include <QImage>
#include <QMap>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QUrl>

class QByteArray;
class QDomDocument;
class QMimeData;
class QGraphicsSceneDragDropEvent;
class QWebChannel;
class VqWebEngineView;
class VqWidgetOrbelleAPI;

/// A web widget on a page: a package folder (widgetUrl()) whose start page
/// runs in a VqWebEngineView embedded in the item. The page reaches the board
/// through the script objects registered in its web channel ("pellam", and for
/// W3C widgets "widget"). The item keeps the widget instance's preferences and
/// data store, and a snapshot picture that it paints while frozen or while its
/// web view is detached (a page not shown).
///
/// Abstract: VqGraphicsW3CWidgetItem and VqGraphicsAppleWidgetItem read their
/// package in their constructors, then call initialize().
///
/// Snapshots are QImages, so that the page writer may save them from the
/// repository's writer thread. The copies the writer works on are made by
/// pageFileCopy() and have no web view: a live page cannot move to that thread.
class VqGraphicsWidgetItem : public VqAbstractWidgetItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqGraphicsWidgetItem)
public:
    /// Whether an item runs its page: copies for the page writer do not.
    enum class WebView { Live, None };
    /// Platform bits of the package roles; this system accepts Windows or Unix.
    enum PlatformBit { Windows = 1, Mac = 2, Unix = 4, AllPlatforms = 7 };

    /// Takes the web view out of the proxy and deletes it.
    ~VqGraphicsWidgetItem() override;

    /// "name version" (or the name alone) of the package folder at packageUrl,
    /// from its "config.xml", else its "Info.plist"; empty without a name.
    static QString widgetName(const QUrl &packageUrl);
    /// The package's own icon file, else the program's default widget icon.
    static QString iconFilePath(const QUrl &packageUrl);
    /// Reads the description file folder/fileName ("config.xml", "Info.plist")
    /// into description; false when it does not open. A file that does not
    /// parse, has an internal subset in its document type, or nests deeper
    /// than maximumDescriptionDepth (refused with a warning), leaves
    /// description empty.
    static bool readDescription(const QString &folder, const QString &fileName, QDomDocument *description);
    /// Parses text, a package's description read from source, as readDescription() does.
    static void parseDescription(const QByteArray &text, const QString &source, QDomDocument *description);
    /// requested bounded to what a screen can show: a side beyond maximumSidePx
    /// is clamped to it, with a warning; a side that is no positive finite
    /// number takes fallback's side. Pixels.
    static QSize displayableSize(const QSizeF &requested, const QSize &fallback);

    /// The longest side a widget's page is laid out at, in pixels; see displayableSize().
    static constexpr int maximumSidePx = 4096;
    /// The deepest element nesting read from a package's description.
    static constexpr int maximumDescriptionDepth = 256;

    int type() const override;

    /// The URL the web view loads for the start page.
    QUrl mainHtml() const;
    /// Loads mainHtml() into the web view again.
    void loadMainHtml() override;
    /// An empty url loads nothing and counts as a failed load.
    void loadUrl(const QUrl &url);
    /// The package the item was made from.
    QUrl widgetUrl() const override;
    /// Points the item at a copy of its package folder (a local file URL); a
    /// start page inside the package is then loaded from the copy.
    void setWidgetUrl(const QUrl &url) override;
    /// The package folder, without a trailing "/": the local path of
    /// widgetUrl() when it names a package (".wgt", ".wdgt") or a folder, else
    /// cut back to the folder of what it names.
    QString packageFolder() const override;
    /// The start file: a file name inside the package or an absolute address.
    QString startFileName() const override;
    /// Whether the roles let the widget lie on a page, or float as a tool, on this system.
    bool canBeContent() const override;
    bool canBeTool() const;
    /// Tool platforms all or none (the page reader clears it for an incompatible widget).
    void setCanBeTool(bool canBeTool) override;

    QString preference(const QString &key) const;
    /// An empty key or an unchanged value is ignored; otherwise the value is
    /// stored and the item's page marked modified. The same holds for the data store.
    void setPreference(const QString &key, const QString &value) override;
    /// By key, in increasing key order.
    QMap<QString, QString> preferences() const override;
    /// Removing never marks the page modified.
    void removePreference(const QString &key);
    void removeAllPreferences();
    QString datastoreEntry(const QString &key) const;
    void setDatastoreEntry(const QString &key, const QString &value) override;
    QMap<QString, QString> datastoreEntries() const override;
    void removeDatastoreEntry(const QString &key);
    void removeAllDatastoreEntries();

    /// Runs script in the page's main world; nothing without a page.
    void runScript(const QString &script);
    /// What "pellam" makes of a drop on the widget (see VqWidgetOrbelleAPI);
    /// false before the object exists.
    bool processDropEvent(QGraphicsSceneDragDropEvent *event);
    bool isDropableData(const QMimeData *data) const;

    /// The size the package declares.
    QSize nominalSize() const;
    /// The last load finished without error.
    bool loadSucceeded() const;
    bool isFreezable() const;
    void setFreezable(bool freezable) override;
    bool isResizable() const;
    bool isFrozen() const override;
    bool isWebActive() const;

    QImage snapshot() const;
    /// Keeps picture as the snapshot and frozen as the frozen state.
    void setSnapshot(const QImage &picture, bool frozen) override;
    /// Paints the web view into a transparent picture of the item's size,
    /// kept as the snapshot; the frozen state is not changed.
    QImage takeSnapshot() override;
    /// Writes the snapshot to the snapshot URL's file (format from its name)
    /// when that URL is a local file and the snapshot is not empty.
    void saveSnapshot() override;
    /// Resizes the view one pixel smaller and back, so that the page lays out again.
    void resizeWebView() override;

    virtual QUrl documentWidgetUrl() const;
    void setDocumentWidgetUrl(const QUrl &url) override;
    virtual QUrl snapshotUrl() const;
    void setSnapshotUrl(const QUrl &url) override;
    /// Run when the user removes the item from its page.
    virtual void notifyRemoval();
    virtual void sendEnterEvent();
    virtual void sendLeaveEvent();

    /// The item's web view; null for a copy made for the page writer.
    VqWebEngineView *webView() const;
    /// The page's "pellam" object; null before the item first joins a page.
    VqWidgetOrbelleAPI *pellam() const;

    void setUuid(const QUuid &uuid) override;
    std::shared_ptr<VqGraphicsScene> sharedScene() const override;
    /// A copy without web view holding all that the page file keeps: for the
    /// repository's writer.
    VqGraphicsWidgetItem *pageFileCopy() const override;
    /// Deletes the document's copy of the package and the snapshot file, each
    /// only when it lies inside documentFolder's "widgets" folder.
    void deleteSourceFile(const QString &documentFolder) override;

    void resize(qreal width, qreal height) override;
    void resize(const QSizeF &size) override;
    QSizeF size() const override;
    /// Takes the size of rect only: the item is placed by its position, never by its view.
    void setGeometry(const QRectF &rect) override;
    using QGraphicsProxyWidget::setGeometry;

public Q_SLOTS:
    /// Registers the script objects in the page (once) and points them at the
    /// page scene holding the item; the scene calls it on each addition.
    void initAPI() override;
    /// takeSnapshot(), then frozen.
    void freeze();
    void unFreeze();
    /// Attaches and shows, or detaches and hides, the web view.
    void setWebActive(bool active) override;
    void inspectPage();
    void closeInspector();

protected Q_SLOTS:
    void geometryChangeRequested(const QRect &geometry);
    /// Creates the "pellam" object and registers it, or points it at the current page scene.
    virtual void registerAPI();
    void mainFrameLoadFinished(bool ok);

protected:
    VqGraphicsWidgetItem(const QUrl &widgetUrl, QGraphicsItem *parent, WebView webView);
    /// A new item of the same kind for the same package, with or without web view.
    virtual VqGraphicsWidgetItem *createCopy(WebView webView) const = 0;
    /// Common set-up at the end of a subclass constructor, once the nominal
    /// size and the start page are known; loads the start page.
    virtual void initialize();
    /// Runs the program's inline scripts for widgets in the page.
    virtual void runInlineScripts();

    /// Records the start file and URL. A local start page keeps to the package
    /// folder; only a page inside it gets the script objects. A data: or
    /// javascript: start page is refused with a warning: nothing is loaded.
    void setMainHtml(const QString &startFileName, const QUrl &startUrl);
    void setNominalSize(const QSize &size);
    void setResizable(bool resizable);
    /// Bit sets of PlatformBit.
    void setPlatforms(int contentPlatforms, int toolPlatforms);
    /// Sets every preference, then every data store entry, on copy, in key order.
    void copyEntriesTo(VqGraphicsWidgetItem *copy) const;

    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void dropEvent(QGraphicsSceneDragDropEvent *event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void wheelEvent(QGraphicsSceneWheelEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

    QWebChannel *webChannel() const;

private:
    void keepNativeWindowOffScreen();
    /// Whether startUrl is a data: or javascript: address, which no widget starts at; warns when so.
    static bool isRefusedStartUrl(const QUrl &startUrl);
    /// Stores value under key in entries as setPreference() describes.
    void storeEntry(QMap<QString, QString> &entries, const QString &key, const QString &value);

    QUrl m_widgetUrl;
    QString m_mainHtmlFileName;
    QUrl m_mainHtmlUrl;
    QSize m_nominalSize{-1, -1};
    QUrl m_documentWidgetUrl;
    QUrl m_snapshotUrl;
    QImage m_snapshot;
    QMap<QString, QString> m_preferences;
    QMap<QString, QString> m_datastore;
    VqWebEngineView *m_webView = nullptr; // owned; null without web view
    QWebChannel *m_webChannel = nullptr;  // child of the item
    QPointer<VqWidgetOrbelleAPI> m_pellam; // child of the page scene it was made on
    QPointF m_lastMouseScenePos;
    int m_contentPlatforms = 0;
    int m_toolPlatforms = 0;
    bool m_loadFinished = false;
    bool m_loadError = false;
    bool m_freezable = true;
    bool m_resizable = false;
    bool m_frozen = false;
    bool m_webActive = true;
    bool m_shouldMoveWidget = false;
};
