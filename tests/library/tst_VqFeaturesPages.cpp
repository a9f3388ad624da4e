// The pages of the library palette: the element list's thumbnail slider, the
// new-folder dialog, the panel below the pages, the properties page and the
// web search page.
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"
#include "support/VqTestSettings.h"
#include "support/VqTestWarnings.h"
#include "support/VqTestWebEngine.h"

#include "library/VqLibraryFixture.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "library/VqFeature.h"
#include "library/VqFeatureProperties.h"
#include "library/VqFeaturesCentralWidget.h"
#include "library/VqFeaturesController.h"
#include "library/VqFeaturesListView.h"
#include "library/VqFeaturesNewFolderDialog.h"
#include "library/VqFeaturesWebView.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

using Page = VqFeaturesCentralWidget::CentralPage;
using Panel = VqFeaturesCentralWidget::AddWidget;
using PanelState = VqFeaturesCentralWidget::AddWidgetState;

namespace {
// Looks through children at every depth for exactly this text and gives nullptr if there is none.
// The callers use the result at once, so a changed label makes them fail hard.
QPushButton *buttonNamed(const QWidget *parent, const QString &text)
{
    const auto buttons = parent->findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// Path, name and type are fixed, so the tests vary only where the picture lies and which thumbnail
// it carries.
VqFeature pictureAt(const QUrl &url, const QImage &thumbnail = QImage())
{
    return VqFeature(QStringLiteral("/root/Pictures/a.png"), thumbnail, QStringLiteral("a"), url,
                     VqFeatureType::Image);
}
} // namespace

// Drives the pages through one central widget, made anew for every test. The child widgets are
// found by type, object name or text, and signals of the central widget are emitted directly where
// a test needs to feed it input.
class tst_VqFeaturesPages final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
        VqLibraryFixture::reset();
        m_central = std::make_unique<VqFeaturesCentralWidget>();
    }
    void cleanup() { m_central.reset(); }

    void sliderSizesTheThumbnailsAndIsStored_data();
    void sliderSizesTheThumbnailsAndIsStored();
    void newFolderNameDecidesAccept_data();
    void newFolderNameDecidesAccept();
    void forbiddenCharactersCannotBeTyped_data();
    void forbiddenCharactersCannotBeTyped();
    void acceptedNameLeavesAnEmptyFieldThatCannotBeAccepted();
    void panelLocksThePaletteOnlyForTheDialog_data();
    void panelLocksThePaletteOnlyForTheDialog();
    void progressBarFollowsTheScan();
    void webSearchPageIsNotMadeUntilShown();
    void addToLibraryOnlyForWebElements_data();
    void addToLibraryOnlyForWebElements();
    void metadataFillsTheTree();
    void thumbnailFitsNarrowPages_data();
    void thumbnailFitsNarrowPages();
    void detailsReadThePictureFileNotTheIcon();
    void nothingShownGivesTheDefaultElement();

private:
    QLineEdit *folderNameField() const
    {
        return m_central->findChild<VqFeaturesNewFolderDialog *>()->findChild<QLineEdit *>();
    }
    QPushButton *acceptButton() const
    {
        return buttonNamed(m_central->findChild<VqFeaturesNewFolderDialog *>(), QStringLiteral("Accept"));
    }
    // Brings the dialog into the state in which a user meets it: shown, locking the rest, and
    // knowing the names already taken. The names come last, by emitting the central widget's own
    // signal, and are what the typed name is checked against.
    void openNewFolderDialog(const QStringList &existingNames)
    {
        m_central->show();
        m_central->showAdditionalData(Panel::FolderNamePanel, PanelState::LockRest);
        emit m_central->sendFileNameList(existingNames);
    }
    VqFeatureProperties *properties() const { return m_central->findChild<VqFeatureProperties *>(); }

    std::unique_ptr<VqFeaturesCentralWidget> m_central;
};

void tst_VqFeaturesPages::sliderSizesTheThumbnailsAndIsStored_data()
{
    QTest::addColumn<int>("stored");
    // Zero can serve as the marker because no row moves the slider to it.
    QTest::addColumn<int>("movedTo"); // 0: the slider is not moved
    QTest::addColumn<int>("size");
    QTest::newRow("stored 40") << 40 << 0 << 40;
    // The slider ends at 100, so a larger stored value is pulled down to that.
    QTest::newRow("stored 150 is clamped") << 150 << 0 << 100;
    QTest::newRow("moved to 55") << 40 << 55 << 55;
}

void tst_VqFeaturesPages::sliderSizesTheThumbnailsAndIsStored()
{
    QFETCH(int, stored);
    QFETCH(int, movedTo);
    QFETCH(int, size);
    VqSetting *setting = VqSettings::instance()->boardFeatureSliderPosition;
    setting->set(stored);

    // Goes through the setting rather than using the fetched number directly, the way a stored
    // position would be restored.
    m_central->setSliderValue(setting->get().toInt());
    if (movedTo)
        m_central->findChild<QSlider *>()->setValue(movedTo);

    QCOMPARE(m_central->elementList()->iconSize(), QSize(size, size));
    // Each grid cell is 20 pixels larger than the icon in both directions: an icon size of 55
    // gives cells of 75 by 75.
    QCOMPARE(m_central->elementList()->gridSize(), QSize(size + 20, size + 20));
    // The clamped value is written back as well: after a stored 150 the setting reads 100.
    QCOMPARE(setting->get().toInt(), size);
    VqSettings::instance()->save();
    // The file leaves out a value equal to the default.
    const QVariant saved = VqTestSettings::userFileValue(QStringLiteral("Board/FeatureSliderPosition"));
    // An absent entry gives an invalid variant, which would convert to 0, so the default stands in
    // for it.
    QCOMPARE(saved.isValid() ? saved.toInt() : setting->defaultValue().toInt(), size);
}

void tst_VqFeaturesPages::newFolderNameDecidesAccept_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<bool>("acceptable");
    // A name needs at least two characters.
    QTest::newRow("one character") << "a" << QStringList() << false;
    QTest::newRow("two characters") << "ab" << QStringList() << true;
    QTest::newRow("existing name") << "Animals" << QStringList{"Plants", "Animals"} << false;
    // Names are compared with regard to case, so animals is accepted next to Animals.
    QTest::newRow("existing name in another case") << "animals" << QStringList{"Animals"} << true;
    QTest::newRow("dot") << "." << QStringList() << false;
    QTest::newRow("two dots") << ".." << QStringList() << false;
    // Only the one-dot and two-dot names are refused, which stand for the current and the parent
    // folder; three dots are an ordinary name.
    QTest::newRow("three dots") << "..." << QStringList() << true;
    // Unlike the characters of the next test, a backslash can be typed, but it keeps the name from
    // being accepted.
    QTest::newRow("backslash") << "a\\b" << QStringList() << false;
}

void tst_VqFeaturesPages::newFolderNameDecidesAccept()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, existing);
    QFETCH(bool, acceptable);
    openNewFolderDialog(existing);
    // With nothing typed yet the button must already be off.
    QVERIFY(!acceptButton()->isEnabled());

    QTest::keyClicks(folderNameField(), typed);

    // The whole text must have reached the field, so that a refusal comes from the check of the
    // name and not from characters lost while typing.
    QCOMPARE(folderNameField()->text(), typed);
    QCOMPARE(acceptButton()->isEnabled(), acceptable);
    // The background follows the same verdict as the button: white for a usable name, pink for a
    // refused one.
    QCOMPARE(folderNameField()->styleSheet(),
             acceptable ? QStringLiteral("background:white;") : QStringLiteral("background:#FFB3C8;"));
}

void tst_VqFeaturesPages::forbiddenCharactersCannotBeTyped_data()
{
    QTest::addColumn<QString>("character");
    // The character is also the name of the data row, so a failure shows which one got through.
    for (const char *character : {"/", ":", "?", "*", "|", "<", ">", "\""})
        QTest::newRow(character) << QString::fromLatin1(character);
}

void tst_VqFeaturesPages::forbiddenCharactersCannotBeTyped()
{
    QFETCH(QString, character);
    openNewFolderDialog({});
    // The neighbours show that only the forbidden character is dropped: typing a, a slash and b
    // leaves ab.
    QTest::keyClicks(folderNameField(), QStringLiteral("a") + character + QStringLiteral("b"));
    QCOMPARE(folderNameField()->text(), QStringLiteral("ab"));
}

void tst_VqFeaturesPages::acceptedNameLeavesAnEmptyFieldThatCannotBeAccepted()
{
    openNewFolderDialog({});
    QSignalSpy created(m_central.get(), &VqFeaturesCentralWidget::createNewFolderSignal);
    // Created after the dialog was opened, so the locking signal from the opening is not counted
    // and the single one expected below is the unlocking.
    QSignalSpy locked(m_central.get(), &VqFeaturesCentralWidget::lockMainWidget);
    QTest::keyClicks(folderNameField(), QStringLiteral("Lessons"));

    acceptButton()->click();

    QCOMPARE(created.count(), 1);
    QCOMPARE(created.first().first().toString(), QStringLiteral("Lessons"));
    QCOMPARE(locked.count(), 1);
    QCOMPARE(locked.first().first().toBool(), false);
    QVERIFY(m_central->findChild<QStackedWidget *>(QStringLiteral("mAdditionalDataContainer"))->isHidden());
    QCOMPARE(folderNameField()->text(), QString());
    QVERIFY(!acceptButton()->isEnabled());
    // A click on a disabled button does nothing, so the count of created folders stays at one and
    // no folder with an empty name is asked for.
    acceptButton()->click();
    QCOMPARE(created.count(), 1);
}

void tst_VqFeaturesPages::panelLocksThePaletteOnlyForTheDialog_data()
{
    // Panel and state travel as plain numbers and are cast back in the test, which makes it
    // possible to pass a panel that does not exist.
    QTest::addColumn<int>("panel");
    QTest::addColumn<int>("state");
    QTest::addColumn<QVariantList>("locks");
    QTest::newRow("new-folder dialog, locking") << int(Panel::FolderNamePanel) << int(PanelState::LockRest)
                                                << QVariantList{true};
    // Without a lock the signal is still sent, carrying false, and is not left out.
    QTest::newRow("progress bar") << int(Panel::ScanProgressPanel) << int(PanelState::NoLock) << QVariantList{false};
    // An unknown panel number must change nothing: no signal is sent and the container stays
    // hidden.
    QTest::newRow("no such panel") << 2 << int(PanelState::LockRest) << QVariantList();
}

void tst_VqFeaturesPages::panelLocksThePaletteOnlyForTheDialog()
{
    QFETCH(int, panel);
    QFETCH(int, state);
    QFETCH(QVariantList, locks);
    QSignalSpy locked(m_central.get(), &VqFeaturesCentralWidget::lockMainWidget);
    auto *container = m_central->findChild<QStackedWidget *>(QStringLiteral("mAdditionalDataContainer"));
    QVERIFY(container->isHidden());

    m_central->showAdditionalData(Panel(panel), PanelState(state));

    // Collects the argument of each emission, so that number, order and values are compared in one
    // step.
    QVariantList emitted;
    for (const QList<QVariant> &arguments : std::as_const(locked))
        emitted << arguments.first();
    QCOMPARE(emitted, locks);
    // The container shows exactly when a signal is expected, so an empty list also means hidden.
    QCOMPARE(container->isHidden(), locks.isEmpty());
    if (!locks.isEmpty())
        QCOMPARE(container->currentIndex(), panel);
}

void tst_VqFeaturesPages::progressBarFollowsTheScan()
{
    auto *bar = m_central->findChild<QProgressBar *>();
    emit m_central->scanCategory(QStringLiteral("Pictures"));
    emit m_central->maxFilesCountEvaluated(3);
    // Takes four steps for three files, so the last one goes past the maximum.
    for (int file = 0; file < 4; ++file)
        emit m_central->increaseStatusBarValue();

    // format() gives the text before the progress bar puts the percentage in place of %p, so the
    // placeholder is still in it.
    QCOMPARE(bar->format(), QStringLiteral("Loading Pictures (%p%)"));
    QCOMPARE(bar->maximum(), 3);
    QCOMPARE(bar->value(), 3); // a step past the count is dropped
}

void tst_VqFeaturesPages::webSearchPageIsNotMadeUntilShown()
{
    m_central->show();
    m_central->setCurrentPage(Page::DetailsPage);
    // Shows the details page with an element and then the progress panel; neither may create the
    // web page, which therefore is looked for by both of its types below.
    m_central->showOnPage(pictureAt(QUrl::fromLocalFile(QStringLiteral("/x/a.png"))), Page::DetailsPage);
    m_central->showAdditionalData(Panel::ScanProgressPanel);

    QCOMPARE(m_central->currentPage(), Page::DetailsPage);
    QVERIFY(!m_central->findChild<VqFeaturesWebView *>());
    QVERIFY(!m_central->findChild<QWebEngineView *>());
}

void tst_VqFeaturesPages::addToLibraryOnlyForWebElements_data()
{
    QTest::addColumn<QUrl>("location");
    QTest::addColumn<bool>("offered");
    QTest::newRow("local file") << QUrl::fromLocalFile(QStringLiteral("/x/a.png")) << false;
    QTest::newRow("web address") << QUrl(QStringLiteral("http://example.org/a.png")) << true;
}

void tst_VqFeaturesPages::addToLibraryOnlyForWebElements()
{
    QFETCH(QUrl, location);
    QFETCH(bool, offered);
    m_central->showOnPage(pictureAt(location), Page::DetailsPage);
    // isHidden() tells the button's own state. isVisible() would be false for both buttons here,
    // because this test never shows the central widget.
    QCOMPARE(!buttonNamed(properties(), QStringLiteral("Add to library"))->isHidden(), offered);
    // Offered wherever the element lies, in contrast to the button above.
    QVERIFY(!buttonNamed(properties(), QStringLiteral("Add to page"))->isHidden());
}

void tst_VqFeaturesPages::metadataFillsTheTree()
{
    auto *tree = properties()->findChild<QTreeWidget *>();
    m_central->showOnPage(pictureAt(QUrl::fromLocalFile(QStringLiteral("/x/a.png"))), Page::DetailsPage);
    // An element without metadata leaves the tree empty.
    QCOMPARE(tree->topLevelItemCount(), 0);

    VqFeature described = pictureAt(QUrl(QStringLiteral("http://example.org/a.png")));
    described.setMetadata({{QStringLiteral("Url"), QStringLiteral("http://example.org/a.png")},
                           {QStringLiteral("Title"), QStringLiteral("A picture")}});
    m_central->showOnPage(described, Page::DetailsPage);
    QCOMPARE(tree->topLevelItemCount(), 2);
    // The rows come in the order of the keys, not in the order given above: Url was set first, yet
    // Title is on top.
    QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Title"));
    QCOMPARE(tree->topLevelItem(0)->text(1), QStringLiteral("A picture"));
    QCOMPARE(tree->topLevelItem(1)->text(0), QStringLiteral("Url"));
    QCOMPARE(m_central->detailsElement().metadata(), described.metadata());
}

void tst_VqFeaturesPages::thumbnailFitsNarrowPages_data()
{
    QTest::addColumn<int>("pageWidth");
    QTest::addColumn<int>("thumbnailWidth");
    // The thumbnail is 40 pixels narrower than the page and at most 400 wide: 300 gives 260, 439
    // gives 399, and from 440 on it stays at 400.
    QTest::newRow("narrow") << 300 << 260;
    QTest::newRow("just under 440") << 439 << 399;
    QTest::newRow("440") << 440 << 400;
    QTest::newRow("wide") << 700 << 400;
}

void tst_VqFeaturesPages::thumbnailFitsNarrowPages()
{
    QFETCH(int, pageWidth);
    QFETCH(int, thumbnailWidth);
    // A page of its own, inside a plain parent whose layout sets no minimum width.
    QWidget holder;
    // The holder owns the page and deletes it, so the page needs no cleanup of its own.
    auto *page = new VqFeatureProperties(&holder);
    // Wider than the limit of 400, so the page and not the picture decides the width.
    QImage picture(800, 600, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    page->displayElement(pictureAt(QUrl::fromLocalFile(QStringLiteral("/x/a.png")), picture));
    holder.resize(800, 600);
    holder.show();

    // Resizing after the element is displayed makes the page fit the thumbnail again; the width
    // from the time of display would not do.
    page->resize(pageWidth, 500);

    const auto *thumbnail = page->findChild<QLabel *>(QStringLiteral("DockPaletteWidgetBox"));
    QCOMPARE(thumbnail->pixmap().width(), thumbnailWidth);
}

void tst_VqFeaturesPages::detailsReadThePictureFileNotTheIcon()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Stripes one pixel wide, which an icon blown up to 400 pixels cannot show.
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    // Blackens every second column, starting with column 0.
    for (int x = 0; x < picture.width(); x += 2)
        painter.fillRect(x, 0, 1, picture.height(), Qt::black);
    // The painter has to let go of the image before it is saved.
    painter.end();
    const QString path = dir.filePath(QStringLiteral("stripes.png"));
    QVERIFY(picture.save(path));
    QWidget holder;
    auto *page = new VqFeatureProperties(&holder);
    holder.resize(800, 600);
    holder.show();
    // Wide enough for the full 400 pixels, which is the width of the picture itself, so it is
    // shown without scaling and can be compared pixel by pixel.
    page->resize(700, 500);

    // The element carries the small icon as its thumbnail, yet the stripes can come only from the
    // file behind its URL.
    page->displayElement(
        pictureAt(QUrl::fromLocalFile(path), VqFeaturesController::getIcon(path, VqFeatureType::Image)));

    const auto *shown = page->findChild<QLabel *>(QStringLiteral("DockPaletteWidgetBox"));
    // Images in different formats do not compare equal, so the pixmap is first brought to the
    // format of the picture.
    QCOMPARE(shown->pixmap().toImage().convertToFormat(QImage::Format_RGB32), picture);
}

void tst_VqFeaturesPages::nothingShownGivesTheDefaultElement()
{
    // Before anything is shown, the caller gets a default-constructed element.
    QCOMPARE(m_central->detailsElement(), VqFeature());
    QCOMPARE(properties()->findChild<QTreeWidget *>()->topLevelItemCount(), 0);
}

/// The web search page, which needs the web engine.
class tst_VqFeaturesWebSearchPage final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before all tests of the class, so the web engine is started before the first page
    // is created.
    void initTestCase()
    {
        VqTestWebEngine::start();
        QVERIFY(VqTestFiles::installEtcFiles());
    }
    void init()
    {
        // The folder listing that the web engine shows for a folder writes this notice.
        QTest::failOnWarning(
            VqTestWarnings::anyButThePlatformsOr(QStringLiteral("crbug/1173575, non-JS module files deprecated\\.")));
        VqLibraryFixture::reset();
        QVERIFY(m_folder.isValid());
    }

    void searchWidgetLoadsItsStartFile_data();
    void searchWidgetLoadsItsStartFile();
    void pageReachesPellam();

private:
    // The URL names the widget's folder, not a file in it; the page has to find the start file
    // itself.
    VqFeature searchWidget(const QString &folder) const
    {
        return VqFeature(QStringLiteral("/root/Web search/find.wgs"), QImage(), QStringLiteral("find"),
                         QUrl::fromLocalFile(folder), VqFeatureType::Search);
    }
    // Makes the asynchronous script call look synchronous by running the event loop until the
    // answer is in, for at most 5 seconds. A timeout gives an invalid variant, which reads as
    // false or as an empty text.
    static QVariant evaluate(QWebEnginePage *page, const QString &script)
    {
        // The answer may come after a timed-out wait: it writes into shared state.
        auto result = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
        // The flag is set together with the value, so an answer that is itself empty still ends
        // the wait.
        page->runJavaScript(script, [result](const QVariant &value) { *result = {true, value}; });
        if (!QTest::qWaitFor([result] { return result->first; }, 5000))
            return QVariant();
        return result->second;
    }

    // Shared by all tests of the class, so each one works in a subfolder of its own.
    QTemporaryDir m_folder;
};

void tst_VqFeaturesWebSearchPage::searchWidgetLoadsItsStartFile_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QString>("loaded"); // relative to the widget folder
    // Two content elements are given and the first one counts.
    QTest::newRow("content names the start file")
        << QByteArray("<widget><name>find</name><content src=\"search.html\"/><content src=\"other.html\"/></widget>")
        << "search.html";
    // Without a start file the folder itself is opened, so the expected address is the folder with
    // a slash at its end.
    QTest::newRow("no config.xml") << QByteArray() << "";
    QTest::newRow("no content") << QByteArray("<widget><name>find</name></widget>") << "";
}

void tst_VqFeaturesWebSearchPage::searchWidgetLoadsItsStartFile()
{
    QFETCH(QByteArray, config);
    QFETCH(QString, loaded);
    // The name of the data row becomes the folder name, which keeps the rows apart in the shared
    // temporary folder.
    const QString folder = m_folder.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
    // Written for every row, so that only the configuration decides whether this file is loaded.
    QVERIFY(VqTestFiles::writeFile(folder + QStringLiteral("/search.html"), "<html><body>find</body></html>"));
    if (!config.isEmpty())
        QVERIFY(VqTestFiles::writeFile(folder + QStringLiteral("/config.xml"), config));
    VqFeaturesCentralWidget central;
    central.show();

    central.showOnPage(searchWidget(folder), Page::WebSearchPage);

    QCOMPARE(central.currentPage(), Page::WebSearchPage);
    auto *view = central.findChild<QWebEngineView *>(QStringLiteral("SearchEngineView"));
    QVERIFY(view);
    QCOMPARE(view->parentWidget()->objectName(), QStringLiteral("VqFeaturesWebView"));
    // The address changes only once the engine has taken up the load, so it is checked again and
    // again for up to 10 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(view->url(), QUrl::fromLocalFile(folder + QStringLiteral("/") + loaded), 10000);
}

void tst_VqFeaturesWebSearchPage::pageReachesPellam()
{
    const QString folder = m_folder.filePath(QStringLiteral("probe.wgs"));
    QVERIFY(VqTestFiles::writeFile(folder + QStringLiteral("/index.html"), "<html><body>probe</body></html>"));
    QVERIFY(VqTestFiles::writeFile(folder + QStringLiteral("/config.xml"),
                                   "<widget><content src=\"index.html\"/></widget>"));
    VqFeaturesWebView searchPage;
    searchPage.show();

    searchPage.displayElement(searchWidget(folder));

    QWebEnginePage *page = searchPage.findChild<QWebEngineView *>()->page();
    // Asks repeatedly until the page says it is ready. An answer that is late or comes from the
    // page before loading reads as false and just leads to another try.
    QVERIFY(QTest::qWaitFor([page] { return evaluate(page, QStringLiteral("window.pellamReady === true")).toBool(); },
                            10000));
    // Has to follow the wait: while pellam is undefined, reading its member throws and the script
    // gives no text to compare.
    QCOMPARE(evaluate(page, QStringLiteral("typeof pellam.sendFileMetadata")).toString(), QStringLiteral("function"));
}

VQ_TEST_CLASS(tst_VqFeaturesPages)
VQ_TEST_CLASS(tst_VqFeaturesWebSearchPage)
#include "tst_VqFeaturesPages.moc"
