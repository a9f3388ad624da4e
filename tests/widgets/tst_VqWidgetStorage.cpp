// The web storage objects of W3C widgets: the preferences config.xml declares
// and the free data store, both kept by the widget item and its page.
#include "support/VqSceneTestEnvironment.h"
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "scene/VqGraphicsScene.h"
#include "widgets/VqDocumentDatastoreAPI.h"
#include "widgets/VqGraphicsW3CWidgetItem.h"
#include "widgets/VqW3CWidgetAPI.h"
#include "widgets/VqW3CWidgetPreferenceAPI.h"
#include "widgets/VqWidgetOrbelleAPI.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

// Exercises the storage objects that a widget's page sees, without running a page. init writes a
// package with two declared preferences, builds a widget item without a web view and puts it on an
// unmodified page. The tests then create the API objects themselves around that item. The API
// objects hold no values of their own that matter here: entries are kept by the item, and a change
// worth saving shows as the page's modified flag, so tests clear that flag after preparing their
// data.
class tst_VqWidgetStorage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void preferences_setOnlyDeclaredWritableNames_data();
    void preferences_setOnlyDeclaredWritableNames();
    void preferences_removeItemRestoresTheDefault();
    void key_outsideTheRangeIsEmpty_data();
    void key_outsideTheRangeIsEmpty();
    void datastore_marksThePageOnlyForANewValue_data();
    void datastore_marksThePageOnlyForANewValue();
    void datastore_clearEmptiesIt();
    void widgetObject_describesThePackage();

private:
    // The four members depend on each other in this order: the package folder, the scene
    // environment, the page and the widget on it.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<VqSceneTestEnvironment> m_environment;
    std::shared_ptr<VqGraphicsScene> m_page;
    VqGraphicsW3CWidgetItem *m_widget = nullptr; // the page's
};

void tst_VqWidgetStorage::init()
{
    // Applies to the set-up as well: a warning while the package is read fails the test.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    const QString package = m_folder->filePath(QStringLiteral("probe.wgt"));
    // The package covers both kinds of preference: "color" can be changed by the page and "mode"
    // is declared read-only. The other elements feed the description test.
    QVERIFY(VqTestFiles::writeFile(package + QStringLiteral("/config.xml"),
                                   "<widget xmlns='http://www.w3.org/ns/widgets' id='http://example.org/probe'"
                                   " version='2.1' width='200' height='150'>"
                                   "<name>Probe</name><author href='http://example.org' email='a@example.org'>"
                                   "Ann</author>"
                                   "<preference name='color' value='red'/>"
                                   "<preference name='mode' value='plain' readonly='true'/>"
                                   "<content src='index.html'/></widget>"));
    // The environment is set up before the page is created and, in cleanup, taken down after it.
    m_environment = std::make_unique<VqSceneTestEnvironment>();
    m_page = VqGraphicsScene::create(nullptr, true);
    // With WebView::None the item reads its package but makes no view, which is why these tests do
    // not start the web engine.
    m_widget = new VqGraphicsW3CWidgetItem(QUrl::fromLocalFile(package), nullptr,
                                           VqGraphicsWidgetItem::WebView::None);
    // The scene takes ownership of the item, so the member is just a way to reach it.
    m_page->addItem(m_widget);
    // Adding the item may itself mark the page as changed; clearing the flag lets a test see its
    // own effect.
    m_page->setModified(false);
}

void tst_VqWidgetStorage::cleanup()
{
    // Torn down against the order of init: the page deletes the widget, so the pointer is cleared
    // first, and the folder goes last because the widget was read from it.
    m_widget = nullptr;
    m_page.reset();
    m_environment.reset();
    m_folder.reset();
}

void tst_VqWidgetStorage::preferences_setOnlyDeclaredWritableNames_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("stored");
    QTest::newRow("declared") << "color" << "blue" << true;
    QTest::newRow("read-only") << "mode" << "fancy" << false;
    QTest::newRow("undeclared") << "size" << "9" << false;
}

void tst_VqWidgetStorage::preferences_setOnlyDeclaredWritableNames()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, stored);
    VqW3CWidgetPreferenceAPI preferences(m_widget);
    // Read before the change, because a refused write must leave exactly this: "plain" for the
    // read-only preference and no value for the undeclared name.
    const QString before = preferences.getItem(key);

    preferences.setItem(key, value);

    QCOMPARE(preferences.getItem(key), stored ? value : before);
    // The item keeps only values that were set, not the declared defaults. So "mode" is not in
    // this map although getItem answers "plain" for it.
    QCOMPARE(m_widget->preferences().contains(key), stored);
    QCOMPARE(m_page->isModified(), stored);
    // The length counts declared preferences. Storing "blue" for "color" overrides a default and
    // adds nothing, so it stays at 2.
    QCOMPARE(preferences.length(), 2);
}

void tst_VqWidgetStorage::preferences_removeItemRestoresTheDefault()
{
    VqW3CWidgetPreferenceAPI preferences(m_widget);
    preferences.setItem(QStringLiteral("color"), QStringLiteral("blue"));
    // Storing "blue" marked the page, so the flag is cleared to show the effect of the removal
    // alone.
    m_page->setModified(false);

    preferences.removeItem(QStringLiteral("color"));

    // Removing takes away the stored value and not the declaration: reading falls back from "blue"
    // to the declared "red".
    QCOMPARE(preferences.getItem(QStringLiteral("color")), QStringLiteral("red"));
    // Going back to the default does not mark the page as changed.
    QVERIFY(!m_page->isModified());
}

void tst_VqWidgetStorage::key_outsideTheRangeIsEmpty_data()
{
    QTest::addColumn<bool>("datastore");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("key");
    // Both stores follow the same index rule, so the same three rows are made for each. Both hold
    // two entries, which makes index 2 the first one past the end.
    for (const bool datastore : {false, true}) {
        const char *store = datastore ? "datastore" : "preferences";
        QTest::addRow("%s, -1", store) << datastore << -1 << "";
        QTest::addRow("%s, first", store) << datastore << 0 << "color";
        QTest::addRow("%s, length", store) << datastore << 2 << "";
    }
}

void tst_VqWidgetStorage::key_outsideTheRangeIsEmpty()
{
    QFETCH(bool, datastore);
    QFETCH(int, index);
    QFETCH(QString, key);
    // The data store starts without entries, unlike the declared preferences. It gets the same two
    // names, so one table of expected keys serves both.
    m_widget->setDatastoreEntry(QStringLiteral("color"), QStringLiteral("red"));
    m_widget->setDatastoreEntry(QStringLiteral("mode"), QStringLiteral("plain"));
    VqDocumentDatastoreAPI store(m_widget);
    VqW3CWidgetPreferenceAPI preferences(m_widget);

    QCOMPARE(datastore ? store.key(index) : preferences.key(index), key);
}

void tst_VqWidgetStorage::datastore_marksThePageOnlyForANewValue_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("lengthChanges");
    QTest::newRow("new key") << "score" << "3" << true << 1;
    // "level" already exists with "1" when the row runs: a new value marks the page, but the
    // number of entries stays the same and the length signal stays silent.
    QTest::newRow("new value") << "level" << "2" << true << 0;
    // Writing the value that is already there must not make an untouched document look changed.
    QTest::newRow("unchanged value") << "level" << "1" << false << 0;
    QTest::newRow("empty key") << "" << "3" << false << 0;
}

void tst_VqWidgetStorage::datastore_marksThePageOnlyForANewValue()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, modified);
    QFETCH(int, lengthChanges);
    VqDocumentDatastoreAPI store(m_widget);
    // Gives the rows an entry to overwrite. It comes before the flag is cleared and before the spy
    // is made, so neither sees it.
    store.setItem(QStringLiteral("level"), QStringLiteral("1"));
    m_page->setModified(false);
    QSignalSpy lengthChanged(&store, &VqW3CWebStorage::lengthChanged);

    store.setItem(key, value);

    QCOMPARE(m_page->isModified(), modified);
    QCOMPARE(lengthChanged.count(), lengthChanges);
    // A refused key has nothing to read back; for other keys the value must be there whether or
    // not the page was marked.
    if (!key.isEmpty())
        QCOMPARE(store.getItem(key), value);
}

void tst_VqWidgetStorage::datastore_clearEmptiesIt()
{
    VqDocumentDatastoreAPI store(m_widget);
    store.setItem(QStringLiteral("a"), QStringLiteral("1"));
    store.setItem(QStringLiteral("b"), QStringLiteral("2"));
    m_page->setModified(false);
    QSignalSpy lengthChanged(&store, &VqW3CWebStorage::lengthChanged);

    store.clear();

    QCOMPARE(store.length(), 0);
    QCOMPARE(store.getItem(QStringLiteral("a")), QString());
    // Two entries go but one signal comes: the length drops from 2 to 0 in a single step and not
    // entry by entry.
    QCOMPARE(lengthChanged.count(), 1);
    // Clearing, like removing a preference, leaves the page's flag alone.
    QVERIFY(!m_page->isModified());
}

void tst_VqWidgetStorage::widgetObject_describesThePackage()
{
    VqW3CWidgetAPI widget(m_widget);
    // Built directly from page and item, so the object can be checked although the item has no web
    // view.
    VqWidgetOrbelleAPI pellam(m_page, m_widget);

    QCOMPARE(widget.id(), QStringLiteral("http://example.org/probe"));
    QCOMPARE(widget.name(), QStringLiteral("Probe"));
    QCOMPARE(widget.author(), QStringLiteral("Ann"));
    QCOMPARE(widget.authorEmail(), QStringLiteral("a@example.org"));
    QCOMPARE(widget.authorHref(), QStringLiteral("http://example.org"));
    QCOMPARE(widget.version(), QStringLiteral("2.1"));
    // Width and height are compared as one QSize, so a failure prints both.
    QCOMPARE(QSize(widget.width(), widget.height()), QSize(200, 150));
    // The same identifier in two forms: with braces for the widget object and without them for the
    // other.
    QCOMPARE(widget.uuid(), m_widget->uuid().toString());
    QCOMPARE(pellam.uuid(), m_widget->uuid().toString(QUuid::WithoutBraces));
    // The message and data store objects exist even though no page is running.
    QVERIFY(pellam.messages());
    QVERIFY(pellam.datastore());
    // The widget object accepts a null item and answers with an empty text instead of
    // dereferencing it.
    QCOMPARE(VqW3CWidgetAPI(nullptr).uuid(), QString());
}

VQ_TEST_CLASS(tst_VqWidgetStorage)
#include "tst_VqWidgetStorage.moc"
