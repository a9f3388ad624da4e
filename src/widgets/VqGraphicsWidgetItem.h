#pragma once
#include "scene/VqGraphicsItem.h"
#include "scene/VqItem.h"
#include "scene/VqItemEnums.h"
#include "scene/VqResizableGraphicsItem.h"

#include <QGraphicsProxyWidget>
#include <QImage>
#include <QMap>
#include <QString>
#include <QUrl>

/// A web widget on a page: a package folder (widgetUrl()) with its start file,
/// a snapshot picture that a frozen widget shows instead of its live page,
/// preferences and a data store. The web view and the script objects are not
/// built yet, so the operations on them only record that they ran. LayerKind
/// Object, ZLayer Object, a delegate with flags CommonFlags | RespectRatio |
/// HasWebInspectorEntry.
///
/// Snapshots are QImages, so that the page writer may save them from the
/// repository's writer thread.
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
    /// The package folder the widget was made from.
    QUrl widgetUrl() const;
    /// The start file: a file name inside the package or an absolute address.
    QString mainHtmlFileName() const;
    /// The URL the widget's page loads: the start file inside the package when
    /// it exists there, else the start file read as an address of its own.
    QUrl mainHtml() const;

    /// "name version" (or the name alone) of the package folder at packageUrl,
    /// from its "config.xml", else its "Info.plist"; empty without a name.
    static QString widgetName(const QUrl &packageUrl);
    /// The package's own icon file, else the program's default widget icon.
    static QString iconFilePath(const QUrl &packageUrl);

    /// A transparent picture of the item's size, kept as the snapshot (no web
    /// view draws into it yet).
    QImage takeSnapshot();
    QImage snapshot() const;
    /// Keeps picture as the snapshot and frozen as the frozen state.
    void setSnapshot(const QImage &picture, bool frozen);
    QUrl snapshotUrl() const;
    virtual void setSnapshotUrl(const QUrl &url);
    /// Writes the snapshot to the snapshot URL's file (format from its name)
    /// when that URL is a local file and the snapshot is not empty.
    void saveSnapshot();
    /// Non-empty snapshots saved so far.
    int savedSnapshotCount() const;
    /// Lays the web content out again at the item's size.
    void resizeWebView();
    /// Switched off by the board controller while the item is off its page.
    bool isFrozen() const;
    void setFrozen(bool frozen);
    bool isFreezable() const;
    void setFreezable(bool freezable);
    bool canBeTool() const;
    void setCanBeTool(bool canBeTool);
    bool isWebActive() const;
    bool isApiInitialized() const;

    /// By key, in increasing key order.
    QMap<QString, QString> preferences() const;
    QMap<QString, QString> datastoreEntries() const;
    /// Ignore an empty key or a value equal to the stored one; otherwise store
    /// it and mark the item's page modified.
    void setPreference(const QString &key, const QString &value);
    void setDatastoreEntry(const QString &key, const QString &value);

    void setUuid(const QUuid &uuid) override;
    VqItem *deepCopy() override;
    /// Placement, size, layer kind, lock, z value, snapshot with its URL and
    /// states, preferences and data store.
    void copyParametersTo(VqItem *copy) const override;
    std::shared_ptr<VqGraphicsScene> sharedScene() const override;

    void resize(qreal width, qreal height) override;
    void resize(const QSizeF &size) override;
    QSizeF size() const override;

public Q_SLOTS:
    /// Registers the widget's script objects in its page.
    void initAPI();
    /// Attaches and shows, or detaches and hides, the widget's web view.
    void setWebActive(bool active);

protected:
    VqGraphicsWidgetItem(const QUrl &widgetUrl, QGraphicsItem *parent);
    virtual VqGraphicsWidgetItem *createCopy() const = 0;
    void setMainHtmlFileName(const QString &fileName);

private:
    /// Stores value under key in entries as setPreference() describes.
    void storeEntry(QMap<QString, QString> &entries, const QString &key, const QString &value);

    QUrl m_widgetUrl;
    QString m_mainHtmlFileName;
    QImage m_snapshot;
    QUrl m_snapshotUrl;
    QMap<QString, QString> m_preferences;
    QMap<QString, QString> m_datastore;
    bool m_canBeContent = true;
    bool m_mainHtmlLoaded = false;
    bool m_apiInitialized = false;
    bool m_frozen = false;
    bool m_freezable = true;
    bool m_canBeTool = true;
    bool m_webActive = true;
    int m_savedSnapshotCount = 0;
};
