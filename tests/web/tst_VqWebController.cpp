// The web mode's controller: how typed home-page text becomes the URL opened.
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "web/VqWebController.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QScopeGuard>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

class tst_VqWebController final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void homePageText_becomesUrl_data();
    void homePageText_becomesUrl();
    void homePageText_namingAnExistingFile_becomesItsFileUrl();
};

void tst_VqWebController::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
}

void tst_VqWebController::homePageText_becomesUrl_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QUrl>("url");

    QTest::newRow("a bare word gets http and .com") << "intranet" << QUrl("http://intranet.com");
    QTest::newRow("a name with a dot gets http only") << "example.test" << QUrl("http://example.test");
    QTest::newRow("blanks around are dropped") << "  www.example.test " << QUrl("http://www.example.test");
    QTest::newRow("a scheme opens as typed") << "http://intranet" << QUrl("http://intranet");
    QTest::newRow("about:blank opens as typed") << "about:blank" << QUrl("about:blank");
    QTest::newRow("https with a path") << "https://example.test/a?b=c" << QUrl("https://example.test/a?b=c");
}

void tst_VqWebController::homePageText_becomesUrl()
{
    QFETCH(QString, text);
    QFETCH(QUrl, url);

    QCOMPARE(VqWebController::urlFromUserText(text), url);
}

void tst_VqWebController::homePageText_namingAnExistingFile_becomesItsFileUrl()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("home.html"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    QCOMPARE(VqWebController::urlFromUserText(path), QUrl::fromLocalFile(path));
    const QString workingFolder = QDir::currentPath();
    const auto restore = qScopeGuard([&workingFolder] { QDir::setCurrent(workingFolder); });
    QVERIFY(QDir::setCurrent(folder.path()));
    QCOMPARE(VqWebController::urlFromUserText(QStringLiteral("home.html")), QUrl::fromLocalFile(path));
}

VQ_TEST_CLASS(tst_VqWebController)
#include "tst_VqWebController.moc"
