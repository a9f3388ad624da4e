// Pages of local content keep to their folder: they follow local files inside
// it, hand web links to the system's browser and go nowhere else.
#include "support/VqTestWebEngine.h"
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"
#include "VqTestWebPackage.h"

#include "web/WebPage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

class tst_WebPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void verdict_data();
    void verdict();
    void localPageHasNoPluginsNorRemoteAccess();

private:
    QTemporaryDir m_root;
};

void tst_WebPage::initTestCase()
{
    VqTestWebEngine::start();
    QVERIFY(m_root.isValid());
    const QString root = m_root.path();
    for (const QString &page : {QStringLiteral("/package/index.html"), QStringLiteral("/package/sub/page.html"),
                                QStringLiteral("/package-other/page.html"), QStringLiteral("/outside.html")})
        QVERIFY(VqTestFiles::writeFile(root + page));
    QVERIFY(QFile::link(root + QStringLiteral("/outside.html"), root + QStringLiteral("/package/link.html")));
}

void tst_WebPage::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
}

void tst_WebPage::verdict_data()
{
    QTest::addColumn<QString>("url"); // "@" stands for the temporary folder
    QTest::addColumn<bool>("isLink");
    QTest::addColumn<WebPage::Verdict>("expected");

    using V = WebPage::Verdict;
    QTest::newRow("page in the folder") << "file://@/package/index.html" << true << V::Follow;
    QTest::newRow("page in a sub-folder, loaded") << "file://@/package/sub/page.html" << false << V::Follow;
    QTest::newRow("file outside the folder") << "file://@/outside.html" << true << V::Refuse;
    QTest::newRow("way out through ..") << "file://@/package/../outside.html" << true << V::Refuse;
    QTest::newRow("folder sharing the name's start") << "file://@/package-other/page.html" << true << V::Refuse;
    QTest::newRow("way out through a link") << "file://@/package/link.html" << true << V::Refuse;
    QTest::newRow("missing page in the folder") << "file://@/package/missing.html" << true << V::Refuse;
    QTest::newRow("the folder itself") << "file://@/package" << true << V::Refuse;
    QTest::newRow("http link") << "http://127.0.0.1:8080/page.html" << true << V::OpenInSystemBrowser;
    QTest::newRow("https link") << "https://example.org/" << true << V::OpenInSystemBrowser;
    QTest::newRow("http, not a link") << "http://127.0.0.1:8080/page.html" << false << V::Refuse;
    QTest::newRow("ftp link") << "ftp://example.org/file" << true << V::Refuse;
    QTest::newRow("data link") << "data:text/html,<p>x</p>" << true << V::Refuse;
    QTest::newRow("resource link") << "qrc:/images/close.svg" << true << V::Refuse;
}

void tst_WebPage::verdict()
{
    QFETCH(QString, url);
    QFETCH(bool, isLink);
    QFETCH(WebPage::Verdict, expected);
    const QUrl target(url.replace(QLatin1Char('@'), m_root.path()));

    QCOMPARE(WebPage::verdict(target, isLink, m_root.path() + QStringLiteral("/package")), expected);
}

void tst_WebPage::localPageHasNoPluginsNorRemoteAccess()
{
    // The web mode's profile allows both; a page of local content refuses them.
    QWebEngineProfile profile;
    profile.settings()->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    profile.settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    WebPage page(&profile, nullptr);

    page.setLocalFolder(m_root.path() + QStringLiteral("/package"));

    QVERIFY(!page.settings()->testAttribute(QWebEngineSettings::PluginsEnabled));
    QVERIFY(!page.settings()->testAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls));
}

VQ_TEST_CLASS(tst_WebPage)
#include "tst_WebPage.moc"
