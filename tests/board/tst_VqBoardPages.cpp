// Pages the board inserts, and widget packages it unpacks.
#include "board/VqRunningBoard.h"

#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "board/VqBoardController.h"

#include "scene/VqGraphicsScene.h"

#include "formats/VqDocumentProxy.h"

#include "app/VqAnswerProvider.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <memory>

namespace tst_VqBoardPagesFiles {
/// A zip archive of one entry.
QByteArray zipOf(const QString &entryName, const QByteArray &content)
{
    // The folder goes when the function returns, so the archive is handed back as bytes. A failure
    // gives an empty array, which the test using it rejects before anything else.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("package.zip"));
    {
        // The inner scope ends the writing before the file is read: a zip's directory of entries
        // is written only on closing.
        QuaZip zip(path);
        if (!folder.isValid() || !zip.open(QuaZip::mdCreate))
            return QByteArray();
        QuaZipFile entry(&zip);
        if (!entry.open(QIODevice::WriteOnly, QuaZipNewInfo(entryName)) || entry.write(content) != content.size())
            return QByteArray();
        entry.close();
        zip.close();
    }
    QFile archive(path);
    return archive.open(QIODevice::ReadOnly) ? archive.readAll() : QByteArray();
}
} // namespace tst_VqBoardPagesFiles

// Each test gets a running board of its own from init(). Data functions run before init(), so they
// must not use m_board.
class tst_VqBoardPages final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void addScene_replacingAnEmptyPageKeepsTheCopy();
    void expandDownloadedPackage_unpacksOnlySafeArchives_data();
    void expandDownloadedPackage_unpacksOnlySafeArchives();

private:
    std::unique_ptr<VqRunningBoard> m_board;
};

void tst_VqBoardPages::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_board = std::make_unique<VqRunningBoard>();
    QVERIFY(m_board->isReady());
}

void tst_VqBoardPages::cleanup()
{
    m_board.reset();
}

void tst_VqBoardPages::addScene_replacingAnEmptyPageKeepsTheCopy()
{
    VqBoardController &board = m_board->board();
    // Gives pages 0 and 1. Page 1 gets the stroke, then page 0 is made active because it is the
    // one to be replaced.
    m_board->growTo(2);
    board.setActiveDocumentScene(1);
    m_board->drawStroke();
    const auto drawnPage = board.activeScene();
    board.setActiveDocumentScene(0);
    // Empty, with unsaved changes: the old page must not be written over the copy.
    board.activeScene()->setModified(true);
    QVERIFY(board.activeScene()->isEmpty());
    // Read now, since the document is out of reach once m_board is reset; the board reference must
    // not be used after that either.
    const QString folder = m_board->document()->persistencePath();
    VqAnswerProvider answers(true);

    board.addScene(drawnPage, true);

    // Still 2, as the copy takes the empty page's place; an insertion would make it 3.
    QCOMPARE(m_board->document()->pageCount(), 2);
    m_board.reset(); // the writer finishes
    QVERIFY(VqRunningBoard::pageHoldsStroke(folder, 0));
    QVERIFY(VqRunningBoard::pageHoldsStroke(folder, 1));
}

// The entry column also tells the outcome: a name is the file expected after unpacking, an empty
// one means the data must be refused.
void tst_VqBoardPages::expandDownloadedPackage_unpacksOnlySafeArchives_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("entry");
    QTest::newRow("widget package") << tst_VqBoardPagesFiles::zipOf(QStringLiteral("index.html"), "<html/>")
                                    << "index.html";
    QTest::newRow("entry leaving the folder")
        << tst_VqBoardPagesFiles::zipOf(QStringLiteral("../../escaped.html"), "<html/>") << "";
    QTest::newRow("not an archive") << QByteArray("<html/>") << "";
}

void tst_VqBoardPages::expandDownloadedPackage_unpacksOnlySafeArchives()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, entry);
    QVERIFY(!data.isEmpty());
    // Has to precede the call. It exempts one warning from the filter set in init() and also
    // demands it: the test fails if no warning comes.
    if (entry.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".")));

    const QUrl package = VqBoardController::expandDownloadedPackage(data, QStringLiteral("wgt"));

    // A refusal is reported as an empty URL, so both sides must be empty or neither.
    QCOMPARE(package.isEmpty(), entry.isEmpty());
    if (entry.isEmpty())
        return;
    const QFileInfo folder(package.toLocalFile());
    QVERIFY(folder.fileName().endsWith(QStringLiteral(".wgt")));
    QVERIFY(QFileInfo::exists(folder.filePath() + QLatin1Char('/') + entry));
    // Its parent is private to this user.
    const QFileInfo parent(folder.path());
    // The mask keeps only the bits for other users, and none may be left: mode 0700 passes, while
    // 0755 would leave read and execute.
    QCOMPARE(parent.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther), QFile::Permissions());
}

VQ_TEST_CLASS(tst_VqBoardPages)
#include "tst_VqBoardPages.moc"
