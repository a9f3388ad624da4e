#pragma once
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QWidget>

class QStackedWidget;
class VqFeature;
class VqFeatureProperties;
class VqFeaturesListView;
class VqFeaturesNavigatorWidget;
class VqFeaturesNewFolderDialog;
class VqFeaturesProgressInfo;
class VqFeaturesWebView;

/// The middle of the library palette: a stack of pages (the element list, an
/// element's properties, the web search page) above a small panel for the
/// new-folder dialog or the scan's progress bar. The web search page, which
/// starts the web engine, is made when it is first shown.
class VqFeaturesCentralWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqFeaturesCentralWidget)
public:
    /// The numbers of the pages in the stack.
    enum class CentralPage { ElementListPage = 0, DetailsPage = 1, WebSearchPage = 2 };
    Q_ENUM(CentralPage)
    /// The numbers of the panels below the pages.
    enum class AddWidget { FolderNamePanel = 0, ScanProgressPanel = 1 };
    Q_ENUM(AddWidget)
    /// Whether the rest of the palette is locked while a panel shows.
    enum class AddWidgetState { NoLock = 0, LockRest = 1 };
    Q_ENUM(AddWidgetState)

    explicit VqFeaturesCentralWidget(QWidget *parent = nullptr);
    ~VqFeaturesCentralWidget() override;

    /// Shows element on the details or the web search page and switches to it; other pages do nothing.
    void showOnPage(const VqFeature &element, CentralPage page);
    void setCurrentPage(CentralPage page);
    CentralPage currentPage() const;
    /// The full-size picture of the details page.
    void keepDetailsPicture(const QPixmap &pixmap);
    /// The picture the details page shows.
    void showDetailsPicture(const QPixmap &pixmap);
    /// The element the details page shows; the default element before any.
    VqFeature detailsElement() const;
    /// Disables the pages while lock; the panel below stays usable.
    void lockPages(bool lock);
    VqFeaturesListView *elementList() const;
    /// The thumbnail size of the element list, 20 to 100 pixels.
    void setSliderValue(int value);

public Q_SLOTS:
    /// Shows the panel; emits lockMainWidget(state == LockRest). A number that
    /// names no panel shows nothing and emits nothing.
    void showAdditionalData(AddWidget pWidgetType, AddWidgetState pState);
    void showAdditionalData(AddWidget pWidgetType);
    /// The scan's progress panel, shown while the library is scanned.
    void scanStarted();
    void scanFinished();

Q_SIGNALS:
    void lockMainWidget(bool pLock);
    void createNewFolderSignal(QString pStr);
    // Relays to the panels.
    void sendFileNameList(QStringList lst);
    void maxFilesCountEvaluated(int pValue);
    void increaseStatusBarValue();
    void scanCategory(QString);
    void scanPath(QString);

private Q_SLOTS:
    void createNewFolderSlot(QString pStr);
    void hideAdditionalData();

private:
    /// The web search page, made on first use in place of its placeholder.
    VqFeaturesWebView *webView();

    QStackedWidget *m_stack = nullptr;               // child
    VqFeaturesNavigatorWidget *m_navigator = nullptr; // in m_stack
    VqFeatureProperties *m_properties = nullptr;     // in m_stack
    VqFeaturesWebView *m_webView = nullptr;          // in m_stack; null until first shown
    QStackedWidget *m_additionalData = nullptr;      // child
    VqFeaturesNewFolderDialog *m_newFolderDialog = nullptr; // in m_additionalData
    VqFeaturesProgressInfo *m_progressInfo = nullptr;       // in m_additionalData
};
