// What lists and windows read of a widget package folder: its name, its icon
// and the page it starts with.
#include "support/VqTestFiles.h"
#include "support/VqTestWebEngine.h"
#include "support/VqTestRunner.h"

#include "widgets/VqGraphicsW3CWidgetItem.h"

#include <QMap>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

// Checks what is read from a widget package folder given as a file URL: display name, icon path
// and start page. Every test builds a package in a temporary folder that vanishes afterwards,
// writes just the files its row needs, and compares one answer. Names and icons come from static
// functions that need no widget; the start page is asked of a constructed widget item, which is
// why the web engine is started first. The rows mostly settle precedence, that is, which file or
// entry wins when several could answer.
class tst_VqWidgetPackage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void widgetName_data();
    void widgetName();
    void iconFilePath_data();
    void iconFilePath();
    void defaultIconIsAPicture();
    void mainHtml_data();
    void mainHtml();
};

namespace VqWidgetPackageFiles {
using Files = QMap<QString, QByteArray>;

/// Writes the files (name to content) into folder; false when one fails.
bool writeFiles(const QString &folder, const Files &files)
{
    // Files are written in the map's key order, and the first failure ends the loop. Files already
    // written stay, which does no harm in a temporary folder.
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        if (!VqTestFiles::writeFile(folder + QLatin1Char('/') + file.key(), file.value()))
            return false;
    }
    return true;
}

// The shape an Apple widget describes itself in: the display name and the short version together
// make "Timer 2.0".
const QByteArray plist = "<plist><dict><key>CFBundleDisplayName</key><string>Timer</string>"
                         "<key>CFBundleShortVersionString</key><string>2.0</string></dict></plist>";
} // namespace VqWidgetPackageFiles

void tst_VqWidgetPackage::initTestCase()
{
    // Widget items run their pages in the web engine.
    VqTestWebEngine::start();
}

void tst_VqWidgetPackage::widgetName_data()
{
    using VqWidgetPackageFiles::Files;
    using VqWidgetPackageFiles::plist;
    QTest::addColumn<Files>("files");
    QTest::addColumn<QString>("name");

    const QString config = QStringLiteral("config.xml");
    const QString info = QStringLiteral("Info.plist");
    QTest::newRow("name and version") << Files{{config, "<widget version='1.2'><name>Clock</name></widget>"}}
                                      << "Clock 1.2";
    QTest::newRow("name alone") << Files{{config, "<widget><name>Clock</name></widget>"}} << "Clock";
    // A version without a name is not shown by itself.
    QTest::newRow("no name") << Files{{config, "<widget version='1.2'/>"}} << "";
    QTest::newRow("apple package") << Files{{info, plist}} << "Timer 2.0";
    // When both descriptions exist, config.xml wins completely. It has no version here, and the
    // plist's 2.0 is not borrowed: the result is "Clock", not "Clock 2.0".
    QTest::newRow("config before plist") << Files{{config, "<widget><name>Clock</name></widget>"}, {info, plist}}
                                         << "Clock";
    QTest::newRow("no description") << Files{{QStringLiteral("index.html"), "<p/>"}} << "";
}

void tst_VqWidgetPackage::widgetName()
{
    QFETCH(VqWidgetPackageFiles::Files, files);
    QFETCH(QString, name);
    QTemporaryDir package;
    QVERIFY(package.isValid());
    QVERIFY(VqWidgetPackageFiles::writeFiles(package.path(), files));

    // The folder is passed as a URL and read directly, so no widget item has to be made to list a
    // package.
    QCOMPARE(VqGraphicsWidgetItem::widgetName(QUrl::fromLocalFile(package.path())), name);
}

void tst_VqWidgetPackage::iconFilePath_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("icon");

    // The PNG is named and written first, so the SVG can win only by its format's rank and not by
    // the order of creation.
    QTest::newRow("svg before png") << QStringList{"icon.png", "icon.svg"} << "icon.svg";
    // A lower-case name beats the capitalised one even when its format is GIF; "Icon.png" is used
    // only when nothing better is there, as in the next row.
    QTest::newRow("capital icon last") << QStringList{"Icon.png", "icon.gif"} << "icon.gif";
    QTest::newRow("capital icon alone") << QStringList{"Icon.png"} << "Icon.png";
}

void tst_VqWidgetPackage::iconFilePath()
{
    QFETCH(QStringList, present);
    QFETCH(QString, icon);
    QTemporaryDir package;
    QVERIFY(package.isValid());
    // The files are written without content, so the choice rests on the names and not on whether
    // the pictures can be read.
    for (const QString &name : present)
        QVERIFY(VqTestFiles::writeFile(package.filePath(name)));

    QCOMPARE(VqGraphicsWidgetItem::iconFilePath(QUrl::fromLocalFile(package.path())), package.filePath(icon));
}

void tst_VqWidgetPackage::defaultIconIsAPicture()
{
    // The folder stays empty, which forces the fallback icon.
    QTemporaryDir package;
    QVERIFY(package.isValid());

    const QString icon = VqGraphicsWidgetItem::iconFilePath(QUrl::fromLocalFile(package.path()));

    QCOMPARE(icon, QStringLiteral(":/images/defaultWidgetIcon.png"));
    // A path into the resources proves nothing by itself: QPixmap is null if the picture was not
    // built in or cannot be decoded.
    QVERIFY(!QPixmap(icon).isNull());
}

void tst_VqWidgetPackage::mainHtml_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<bool>("startFileExists");
    QTest::addColumn<QString>("expected"); // "@" stands for the package folder

    QTest::newRow("start file in the package") << QByteArray("<widget><content src='start.html'/></widget>")
                                               << true << "file://@/start.html";
    // Without a content element the start page is index.html, which the test creates before
    // asking.
    QTest::newRow("index by default") << QByteArray("<widget/>") << true << "file://@/index.html";
    // A web address is kept as it stands and not joined to the package folder, so there is no
    // local file to create.
    QTest::newRow("web address as start") << QByteArray("<widget><content src='https://example.org/app'/></widget>")
                                          << false << "https://example.org/app";
}

void tst_VqWidgetPackage::mainHtml()
{
    QFETCH(QByteArray, config);
    QFETCH(bool, startFileExists);
    QFETCH(QString, expected);
    QTemporaryDir package;
    QVERIFY(package.isValid());
    QVERIFY(VqTestFiles::writeFile(package.filePath(QStringLiteral("config.xml")), config));
    // The replacement puts the absolute package path behind the two slashes, giving a normal file
    // URL; an address without "@" is unchanged.
    const QUrl expectedUrl(expected.replace(QLatin1Char('@'), package.path()));
    // The start file is written before the item is constructed, so it is there whenever the item
    // looks for it.
    if (startFileExists)
        QVERIFY(VqTestFiles::writeFile(expectedUrl.toLocalFile()));

    // The item stands alone, without a scene, since the start page depends on the package only.
    const VqGraphicsW3CWidgetItem widget(QUrl::fromLocalFile(package.path()));

    QCOMPARE(widget.mainHtml(), expectedUrl);
}

VQ_TEST_CLASS(tst_VqWidgetPackage)
#include "tst_VqWidgetPackage.moc"
