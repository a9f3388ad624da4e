// The files a document keeps for its items, as its pages name them: pages
// added from outside never take a name a page of the document holds, a file
// goes only once no page names it, and a duplicate keeps the sharing of its
// source's pictures.
#include "adaptors/VqImportFixture.h"

#include "support/VqTestFiles.h"
#include "support/VqTestPagePictures.h"
#include "support/VqTestPng.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "adaptors/VqDocumentManager.h"
#include "adaptors/VqExportDocument.h"

#include "board/VqBoardController.h"

#include "document/VqPersistenceManager.h"

#include "formats/VqDocumentProxy.h"
#include "formats/VqSvgSubsetAdaptor.h"

#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqItemFiles.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QUuid>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

namespace VqPictureFileNamesTest {
QByteArray picture(QChar name)
{
    return VqTestPng::filledPng(QSize(8, 8), name == QLatin1Char('A') ? QColor(Qt::red) : QColor(Qt::green));
}

// The file that page pageIndex of document names for its picture.
QString pictureFileOf(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex)
{
    static const QRegularExpression href(QStringLiteral("xlink:href=\"(images/[^\"]+)\""));
    const QByteArray page = VqTestFiles::readFile(VqSvgSubsetAdaptor::pageFilePath(document->persistencePath(), pageIndex));
    const QRegularExpressionMatch match = href.match(QString::fromUtf8(page));
    return match.hasMatch() ? document->persistencePath() + QLatin1Char('/') + match.captured(1) : QString();
}

// The distinct stored files the names in folder lead to (hard links are one).
int storedFilesIn(const QString &folder)
{
    std::vector<std::filesystem::path> distinct;
    const QStringList names = QDir(folder).entryList(QDir::Files);
    for (const QString &name : names) {
        const std::filesystem::path path = (folder + QLatin1Char('/') + name).toStdString();
        if (std::none_of(distinct.cbegin(), distinct.cend(),
                         [&path](const std::filesystem::path &known) { return std::filesystem::equivalent(known, path); }))
            distinct.push_back(path);
    }
    return int(distinct.size());
}
} // namespace VqPictureFileNamesTest

using namespace VqPictureFileNamesTest;

class tst_VqPictureFileNames final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void pagesFromOutside_keepTheirOwnPictureFiles_data();
    void pagesFromOutside_keepTheirOwnPictureFiles();
    void pictureDeletedForGood_leavesNoFile_data();
    void pictureDeletedForGood_leavesNoFile();
    void duplicate_sharesOnePictureAsItsSourceDoes();
    void pageOverTheReadBound_keepsTheFilesItNames_data();
    void pageOverTheReadBound_keepsTheFilesItNames();

private:
    /// An archive of pictures.size() pages, each with one picture, all named by
    /// one item uuid: pictures[i] is the picture of page i.
    QString archiveOf(const QString &pictures);

    std::unique_ptr<VqImportFixture> m_fixture;
    QUuid m_itemUuid;
    std::shared_ptr<VqDocumentProxy> m_lesson; // the document archiveOf() made last
};

void tst_VqPictureFileNames::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_fixture = std::make_unique<VqImportFixture>();
    QVERIFY(m_fixture->isReady());
    m_itemUuid = QUuid::createUuid();
}

void tst_VqPictureFileNames::cleanup()
{
    m_lesson.reset();
    m_fixture.reset();
}

QString tst_VqPictureFileNames::archiveOf(const QString &pictures)
{
    VqPersistenceManager *repository = VqPersistenceManager::instance();
    const std::shared_ptr<VqDocumentProxy> source = repository->createDocument(QString(), QStringLiteral("Lesson"), true);
    if (!source)
        return {};
    repository->waitUntilWritten(source);
    const std::shared_ptr<VqGraphicsScene> page = VqSvgSubsetAdaptor::loadScene(source, 0);
    VqGraphicsPixmapItem *item = page ? page->addImage(picture(pictures.front()), nullptr) : nullptr;
    if (!item)
        return {};
    // As a lesson made elsewhere names its picture: by the uuid it was given there.
    const QString folder = source->persistencePath();
    QFile::rename(VqItemFiles::imageFilePath(folder, item->uuid(), QStringLiteral("png")),
                  VqItemFiles::imageFilePath(folder, m_itemUuid, QStringLiteral("png")));
    item->setUuid(m_itemUuid);
    if (!VqSvgSubsetAdaptor::persistScene(source, page, 0))
        return {};
    for (int pageIndex = 1; pageIndex < pictures.size(); ++pageIndex) {
        if (pictures.at(pageIndex) != pictures.front()
            || !QFile::copy(VqSvgSubsetAdaptor::pageFilePath(folder, 0), VqSvgSubsetAdaptor::pageFilePath(folder, pageIndex)))
            return {};
        source->incPageCount();
    }
    const QString archive = m_fixture->filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + ".vqz");
    m_lesson = source;
    VqExportDocument exporter;
    return exporter.persistToFile(source, archive) ? archive : QString();
}

void tst_VqPictureFileNames::pagesFromOutside_keepTheirOwnPictureFiles_data()
{
    QTest::addColumn<QString>("imported");      // the archive imported as a new document
    QTest::addColumn<QStringList>("added");     // archives then added to it; "page": its first page copied
    QTest::addColumn<int>("deletedPage");       // whose picture is deleted for good
    QTest::addColumn<QString>("pagePictures");  // what each page shows after
    QTest::newRow("archive added twice, picture deleted on the added page") << "A" << QStringList{"A"} << 1 << "AA";
    QTest::newRow("archive added twice, picture deleted on the first page") << "A" << QStringList{"A"} << 0 << "AA";
    QTest::newRow("one archive whose two pages name one uuid") << "AA" << QStringList() << 1 << "AA";
    QTest::newRow("added archive names another picture by a uuid in use") << "A" << QStringList{"B"} << 0 << "AB";
    QTest::newRow("page of a lesson copied twice") << "A" << QStringList{"page", "page"} << 1 << "AAA";
}

void tst_VqPictureFileNames::pagesFromOutside_keepTheirOwnPictureFiles()
{
    QFETCH(QString, imported);
    QFETCH(QStringList, added);
    QFETCH(int, deletedPage);
    QFETCH(QString, pagePictures);
    QStringList archives;
    for (const QString &pictures : QStringList{imported} + added) {
        archives.append(pictures == QLatin1String("page") ? pictures : archiveOf(pictures));
        QVERIFY(!archives.last().isEmpty());
    }

    VqDocumentManager *manager = VqDocumentManager::instance();
    const std::shared_ptr<VqDocumentProxy> document = manager->importFile(QFile(archives.takeFirst()), QString());
    QVERIFY(document);
    for (const QString &archive : std::as_const(archives)) {
        if (QFileInfo(archive).fileName() == QLatin1String("page"))
            VqPersistenceManager::instance()->copyDocumentScene(m_lesson, 0, document, document->pageCount());
        else
            QCOMPARE(manager->addFilesToDocument(document, {archive}), 1);
    }
    QCOMPARE(document->pageCount(), int(pagePictures.size()));

    const std::shared_ptr<VqGraphicsScene> page = VqSvgSubsetAdaptor::loadScene(document, deletedPage);
    QVERIFY(page);
    const QList<VqGraphicsPixmapItem *> pictures = VqTestPagePictures::picturesOn(*page);
    QCOMPARE(pictures.size(), 1);
    page->removeItem(pictures.first());
    QVERIFY(page->deleteItem(pictures.first()));

    for (int pageIndex = 0; pageIndex < pagePictures.size(); ++pageIndex) {
        if (pageIndex == deletedPage)
            continue;
        // What the page names once it has been shown and saved again.
        const std::shared_ptr<VqGraphicsScene> shown = VqSvgSubsetAdaptor::loadScene(document, pageIndex);
        QVERIFY(shown && VqSvgSubsetAdaptor::persistScene(document, shown, pageIndex));
        const QString file = pictureFileOf(document, pageIndex);
        QVERIFY2(QFileInfo::exists(file), qPrintable(QStringLiteral("page %1 names %2").arg(pageIndex).arg(file)));
        QCOMPARE(VqTestFiles::readFile(file), picture(pagePictures.at(pageIndex)));
    }
}

void tst_VqPictureFileNames::pictureDeletedForGood_leavesNoFile_data()
{
    QTest::addColumn<bool>("restart");
    QTest::newRow("after the page is left, quit and restart") << true;
    QTest::newRow("in a duplicate of the document") << false;
}

void tst_VqPictureFileNames::pictureDeletedForGood_leavesNoFile()
{
    QFETCH(bool, restart);
    VqBoardController &board = m_fixture->board();
    const std::shared_ptr<VqGraphicsScene> page = board.activeScene();
    const std::shared_ptr<VqDocumentProxy> document = page->document();
    VqGraphicsPixmapItem *item = page->addImage(picture(QLatin1Char('A')), nullptr);
    QVERIFY(item);
    const QString file = VqItemFiles::imageFilePath(document->persistencePath(), item->uuid(), QStringLiteral("png"));
    QVERIFY(QFileInfo::exists(file));
    QTest::ignoreMessage(QtWarningMsg, qPrintable("Deleting unreferenced file images/" + QFileInfo(file).fileName()));
    board.addScene();
    board.setActiveDocumentScene(0);

    // The delete button, then the page left: no undo brings it back.
    VqTestPagePictures::picturesOn(*board.activeScene()).first()->remove(true);
    board.addScene();

    if (restart) {
        board.closing();
        m_fixture.reset();
        QVERIFY(!QFileInfo::exists(file));
        return;
    }
    const std::shared_ptr<VqDocumentProxy> copy = VqPersistenceManager::instance()->duplicateDocument(document);
    QVERIFY(copy);
    QVERIFY(QFileInfo::exists(copy->persistencePath() + "/page000.svg"));
    QCOMPARE(VqTestFiles::namesIn(copy->persistencePath() + "/images"), QStringList());
}

void tst_VqPictureFileNames::duplicate_sharesOnePictureAsItsSourceDoes()
{
    constexpr int names = 6;
    const std::shared_ptr<VqGraphicsScene> page = m_fixture->board().activeScene();
    const std::shared_ptr<VqDocumentProxy> document = page->document();
    VqGraphicsPixmapItem *source = page->addImage(picture(QLatin1Char('A')), nullptr);
    QVERIFY(source);
    for (int use = 1; use < names; ++use)
        m_fixture->board().duplicateItem(source);
    m_fixture->board().persistCurrentScene(false, true);
    const QString images = document->persistencePath() + "/images";
    QCOMPARE(QDir(images).entryList(QDir::Files).size(), names);
    QCOMPARE(storedFilesIn(images), 1);

    const std::shared_ptr<VqDocumentProxy> copy = VqPersistenceManager::instance()->duplicateDocument(document);

    QVERIFY(copy);
    QCOMPARE(QDir(copy->persistencePath() + "/images").entryList(QDir::Files).size(), names);
    QCOMPARE(storedFilesIn(copy->persistencePath() + "/images"), 1);
}

void tst_VqPictureFileNames::pageOverTheReadBound_keepsTheFilesItNames_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("file");
    const QString uuid = QUuid::createUuid().toString();
    QTest::newRow("audio") << "<audio xlink:href=\"audios/%1.mp3\"/>" << "audios/" + uuid + ".mp3";
    QTest::newRow("video") << "<video xlink:href=\"videos/%1.mp4\"/>" << "videos/" + uuid + ".mp4";
    QTest::newRow("PDF") << "<foreignObject xlink:href=\"objects/%1.pdf#page=1\"/>" << "objects/" + uuid + ".pdf";
    QTest::newRow("picture") << "<image xlink:href=\"images/%1.png\"/>" << "images/" + uuid + ".png";
}

void tst_VqPictureFileNames::pageOverTheReadBound_keepsTheFilesItNames()
{
    QFETCH(QString, element);
    QFETCH(QString, file);
    const std::shared_ptr<VqDocumentProxy> document
        = VqPersistenceManager::instance()->createDocument(QString(), QStringLiteral("Long page"), true);
    QVERIFY(document);
    const QString folder = document->persistencePath();
    const QString uuid = QFileInfo(file).completeBaseName();
    const QString pagePath = VqSvgSubsetAdaptor::pageFilePath(folder, 1);
    QVERIFY(VqTestFiles::writeFile(pagePath, QStringLiteral("<svg xmlns:xlink=\"http://www.w3.org/1999/xlink\">%1")
                                                  .arg(element.arg(uuid)).toUtf8()));
    // Blank to past the bound, as a page of many strokes is.
    QFile page(pagePath);
    QVERIFY(page.open(QIODevice::ReadWrite) && page.resize(VqSvgSubsetAdaptor::maximumPageFileBytes + 1));
    page.close();
    document->incPageCount();
    QVERIFY(VqTestFiles::writeFile(folder + QLatin1Char('/') + file));
    QTest::ignoreMessage(QtWarningMsg, qPrintable("Cannot open file " + pagePath + " for reading ..."));
    QTest::ignoreMessage(QtWarningMsg, qPrintable("keeping every file of " + folder + ": cannot read page001.svg"));

    VqPersistenceManager::instance()->cleanupUnreferencedFiles(document);

    QVERIFY(QFileInfo::exists(folder + QLatin1Char('/') + file));
}

VQ_TEST_CLASS(tst_VqPictureFileNames)
#include "tst_VqPictureFileNames.moc"
