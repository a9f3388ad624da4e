#pragma once
#include "gui/VqDockPaletteWidget.h"

#include <QByteArray>
#include <QMap>
#include <QModelIndex>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>

class QVBoxLayout;
class QWidget;
class VqDownloadHttpFile;
class VqFeaturesActionBar;
class VqFeaturesCentralWidget;
class VqFeaturesController;
class VqFeaturesListView;
class VqFeaturesMimeData;

/// The library tab of the right dock palette, on the board and over the
/// desktop: the path bar, the pages (element list, properties, web search)
/// and the action bar over one library controller, which it owns. It also
/// shows the details of items the board announces and keeps downloads meant
/// for the library.
class VqFeaturesWidget final : public VqDockPaletteWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqFeaturesWidget)
public:
    /// name becomes the object name.
    VqFeaturesWidget(QWidget *parent, const char *name);
    ~VqFeaturesWidget() override;

    /// The board and over the desktop only.
    bool shownInMode(eVqDockPaletteWidgetMode mode) override;
    VqFeaturesController *featuresController() const { return m_controller; }
    /// Stores the picture data in the library's current folder under fileName.
    void importImage(const QByteArray &data, const QString &fileName);

Q_SIGNALS:
    /// Names of the folders listed now, which a new folder must not take.
    void sendFileNameList(QStringList lst);

private Q_SLOTS:
    void onPreviewLoaded(int id, bool pSuccess, QUrl sourceUrl, QUrl originalUrl, QString pContentTypeHeader,
                         QByteArray pData, QPointF pPos, QSize pSize, bool isBackground);
    void currentSelected(const QModelIndex &index);
    void searchStarted(const QString &text);
    void createNewFolder();
    void deleteElements(const VqFeaturesMimeData *data);
    void addToFavorite(const VqFeaturesMimeData *data);
    void removeFromFavorite(const VqFeaturesMimeData *data);
    void onDisplayMetadata(const QMap<QString, QString> &metadata);
    void onAddDownloadedFileToLibrary(bool success, QUrl sourceUrl, QString contentType, QByteArray data,
                                      QString pTitle);
    void addElementsToFavorite();
    void removeElementsFromFavorite();
    void deleteSelectedElements();
    void rescanModel();
    void lockIt(bool pLock);

private:
    void connectParts();

    VqFeaturesController *m_controller;                  // child
    VqFeaturesListView *m_pathBar = nullptr;             // child
    VqFeaturesCentralWidget *m_centralWidget = nullptr;  // child
    VqFeaturesActionBar *m_actionBar = nullptr;          // child
    QVBoxLayout *m_layout = nullptr;                     // child
    VqDownloadHttpFile *m_previewDownloader = nullptr;   // child, made with the first preview
};
