#pragma once
#include "web/VqDownloadManager.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class QGraphicsSceneDragDropEvent;
class QMimeData;
class QWebEnginePage;
class VqDatastoreAPI;
class VqGraphicsScene;
class VqGraphicsWidgetItem;
class VqWidgetMessageAPI;

/// The script object that a widget's page reaches as "pellam": what the page
/// may do on the board acts on one page scene. Without a scene (the start-up
/// hints) it acts on none. Coordinates are scene coordinates. A call whose
/// arguments or page do not fit does nothing and gives an empty result.
///
/// The drawing and clearing slots and the metadata hand-over serve only the
/// page given to setPackagePage() while it shows a local file inside its
/// package folder: remote content in a widget cannot wipe or draw on a page.
class VqWidgetOrbelleAPI final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqWidgetOrbelleAPI)
    Q_PROPERTY(QString uuid READ uuid CONSTANT)
    Q_PROPERTY(QString lang READ lang CONSTANT)
    Q_PROPERTY(QObject *messages READ messages CONSTANT)
    Q_PROPERTY(QObject *datastore READ datastore CONSTANT)
    Q_PROPERTY(QString dropData READ dropData WRITE setDropData NOTIFY dropDataChanged)
public:
    /// A child of scene (no parent without one); widget is not owned and may be
    /// null. For a W3C widget it makes the messages and datastore objects,
    /// children of the widget item.
    VqWidgetOrbelleAPI(std::shared_ptr<VqGraphicsScene> scene, VqGraphicsWidgetItem *widget = nullptr);
    ~VqWidgetOrbelleAPI() override;

    /// The page scene acted on; empty when none is set or it is gone.
    std::shared_ptr<VqGraphicsScene> scene() const;
    /// Null when there is none or it is gone.
    VqGraphicsWidgetItem *widget() const;
    /// The web page that holds this object and the folder its content must lie in.
    void setPackagePage(QWebEnginePage *page, const QString &packageFolder);

    /// The widget item's uuid without braces; "" without widget.
    QString uuid() const;
    /// The default locale's name with "-" between language and territory (fr-FR).
    QString lang() const;
    /// Null for pages that are no W3C widget.
    QObject *messages() const;
    QObject *datastore() const;
    /// The description of the last drop the object took.
    QString dropData() const;
    void setDropData(const QString &data);

    /// The widget's folder for dropped files: "<document widget folder>/objects/";
    /// "" without widget.
    QString objectsPath() const;
    /// Images, audio and video.
    static bool isSupportedMimeType(const QString &mimeType);

public Q_SLOTS:
    /// Points the object at another page scene.
    void setScene(std::shared_ptr<VqGraphicsScene> scene);

    // Board: only while the object's page is the page shown.

    /// "pen", "marker", "arrow", "play" or "line", in any letter case.
    void setTool(const QString &toolString);
    /// A pen number 2 to 5 takes the settings' pen colours 1 to 4, a marker
    /// number 1 to 4 the marker colours; anything else is read as a colour
    /// name ("#00ff00", "green") for both backgrounds.
    void setPenColor(const QString &penColor);
    void setMarkerColor(const QString &penColor);
    /// The URL of page pageNumber's thumbnail (pages count from 1) in the
    /// selected document; "" for no such page.
    QString pageThumbnail(int pageNumber);
    void zoom(double factor, double x, double y);
    /// Scrolls the board view by (x, y) view pixels.
    void move(double x, double y);
    void centerOn(double x, double y);
    /// The board fetches pUrl (http, https or data) and places it on the page
    /// centred on (x, y) with that size (none when 0), as background when asked.
    void addObject(const QString &pUrl, int width = 0, int height = 0, int x = 0, int y = 0,
                   bool background = false);
    /// A text item whose top-left corner is at (x, y); height is the point size.
    void addText(const QString &text, double x, double y, int height = -1, const QString &font = QString(),
                 bool bold = false, bool italic = false);

    // The object's own page, shown or not.

    void moveTo(double x, double y);
    /// A line in line style while the line tool is current.
    void drawLineTo(double x, double y, double pWidth);
    void eraseLineTo(double x, double y, double pWidth);
    /// Removes every stroke and item of the page, this widget too, as one undo step.
    void clear();
    void setBackground(bool pIsDark, bool pIsCrossed);

    // The widget item.

    /// Scene units.
    void resize(double width, double height);
    /// The default locale's name (fr_FR).
    QString locale();
    /// An empty key or an unchanged value is ignored; a new value marks the page modified.
    void setPreference(const QString &key, const QString &value);
    QString preference(const QString &key, const QString &pDefault = QString());
    /// In ascending order.
    QStringList preferenceKeys();

    /// The board's message window.
    void showMessage(const QString &message);
    /// Hands the key and value texts of metaData's nodes (an XML document whose
    /// children hold "key" and "value" elements) to the board.
    void sendFileMetadata(const QString &metaData);
    /// Drops on the widget reach its page when enable; with processFileDrop
    /// the object first takes the dropped file into the widget's folder.
    void enableDropOnWidget(bool enable = true, bool processFileDrop = false);

    /// Takes a drop on the widget when the page asked for it (enableDropOnWidget()):
    /// copies or downloads the file into the widget's objects folder and gives
    /// the event a description of it; false when the page handles the drop itself.
    bool ProcessDropEvent(QGraphicsSceneDragDropEvent *event);
    /// Whether the data names a picture, sound or film file or address.
    bool isDropableData(const QMimeData *pMimeData) const;

Q_SIGNALS:
    void dropDataChanged(const QString &data);

private Q_SLOTS:
    /// A widget download finished: the file goes into the objects folder and
    /// the widget receives the drop again, now with its description.
    void onDownloadFinished(bool pSuccess, sDownloadFileDesc desc, QByteArray pData);

private:
    /// The page when it is the one the board shows; empty otherwise.
    std::shared_ptr<VqGraphicsScene> activePage() const;
    /// The page when the web page holding the object shows a local file of its package.
    std::shared_ptr<VqGraphicsScene> packagePage() const;
    bool servesPackageContent() const;
    /// The XML text a widget page reads after a drop; "" when downloaded names no file.
    QString buildDropDescription(bool downloaded, const QString &mimeType, const QString &path) const;

    std::weak_ptr<VqGraphicsScene> m_scene; // the page lives as long as its document keeps it
    QPointer<VqGraphicsWidgetItem> m_widget;
    QPointer<VqWidgetMessageAPI> m_messages;  // a child of the widget item
    QPointer<VqDatastoreAPI> m_datastore;     // a child of the widget item
    QList<int> m_pendingDownloads;            // ids of drops being fetched
    bool m_processFileDrop = false;
    QString m_dropData;
    QPointer<QWebEnginePage> m_packagePage;
    QString m_packageFolder;
};
