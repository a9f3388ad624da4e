// Audio, video and widgets arriving on the board: files copied into the
// document under the item's uuid, or media played from where they are.
#include "VqRunningBoard.h"

#include "support/VqTestMedia.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "board/VqBoardController.h"

#include "delegates/VqGraphicsMediaItem.h"

#include "widgets/VqGraphicsWidgetItem.h"

#include "document/VqDocumentProxy.h"

#include "app/VqApplicationController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUuid>

#include <memory>

class tst_VqBoardMedia final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void addMediaCopiesTheFileUnderTheItemsUuid_data();
    void addMediaCopiesTheFileUnderTheItemsUuid();
    void addMediaWithTheSourceCopiesNothing();
    void addMediaOfAMissingFileTellsTheUser();
    void addW3cWidgetCopiesThePackageUnderTheItemsUuid();
    void addW3cWidgetOfAMissingPackageAddsNothing();

private:
    std::unique_ptr<VqRunningBoard> m_board;
    QTemporaryDir m_sources;
};

void tst_VqBoardMedia::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_board = std::make_unique<VqRunningBoard>();
    QVERIFY(m_board->isReady());
    QVERIFY(m_sources.isValid());
    QVERIFY(VqTestMedia::writeToneWav(m_sources.filePath(QStringLiteral("tone.wav"))));
    QVERIFY(VqTestMedia::writeY4mClip(m_sources.filePath(QStringLiteral("videos/clip.y4m"))));
}

void tst_VqBoardMedia::cleanup()
{
    m_board.reset();
}

void tst_VqBoardMedia::addMediaCopiesTheFileUnderTheItemsUuid_data()
{
    QTest::addColumn<bool>("video");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("subFolder");
    QTest::newRow("video") << true << QStringLiteral("videos/clip.y4m") << QStringLiteral("videos");
    QTest::newRow("audio") << false << QStringLiteral("tone.wav") << QStringLiteral("audios");
}

void tst_VqBoardMedia::addMediaCopiesTheFileUnderTheItemsUuid()
{
    QFETCH(bool, video);
    QFETCH(QString, file);
    QFETCH(QString, subFolder);
    const QUrl source = QUrl::fromLocalFile(m_sources.filePath(file));
    VqBoardController &board = m_board->board();

    VqGraphicsMediaItem *item = video ? board.addVideo(source, false, QPointF(10, 10))
                                      : board.addAudio(source, false, QPointF(10, 10));

    QVERIFY(item);
    QCOMPARE(item->sourceUrl(), source);
    const QString copied = QStringLiteral("%1/%2/%3.%4")
                               .arg(m_board->document()->persistencePath(), subFolder,
                                    item->uuid().toString(QUuid::WithBraces), QFileInfo(file).suffix());
    QVERIFY2(QFileInfo::exists(copied), qPrintable(copied));
    QCOMPARE(item->mediaFileUrl(), QUrl::fromLocalFile(copied));
}

void tst_VqBoardMedia::addMediaWithTheSourceCopiesNothing()
{
    const QUrl source = QUrl::fromLocalFile(m_sources.filePath(QStringLiteral("videos/clip.y4m")));

    VqGraphicsMediaItem *item = m_board->board().addVideo(source, false, QPointF(), true);

    QVERIFY(item);
    QCOMPARE(item->mediaFileUrl(), source);
    QVERIFY(!QDir(m_board->document()->persistencePath() + QStringLiteral("/videos")).exists()
            || QDir(m_board->document()->persistencePath() + QStringLiteral("/videos"))
                   .isEmpty(QDir::Files | QDir::NoDotAndDotDot));
}

void tst_VqBoardMedia::addMediaOfAMissingFileTellsTheUser()
{
    const QUrl missing = QUrl::fromLocalFile(m_sources.filePath(QStringLiteral("gone.y4m")));

    QCOMPARE(m_board->board().addVideo(missing, false, QPointF()), nullptr);

    QCOMPARE(m_board->applicationController().lastMessage(),
             QStringLiteral("Add file operation failed: file copying error"));
}

void tst_VqBoardMedia::addW3cWidgetCopiesThePackageUnderTheItemsUuid()
{
    const QString package = m_sources.filePath(QStringLiteral("clock.wgt"));
    QVERIFY(QDir().mkpath(package));
    QFile config(package + QStringLiteral("/config.xml"));
    QVERIFY2(config.open(QIODevice::WriteOnly), qPrintable(config.errorString()));
    config.write("<widget><name>Clock</name></widget>");
    config.close();

    VqGraphicsWidgetItem *widget = m_board->board().addW3cWidget(QUrl::fromLocalFile(package), QPointF());

    QVERIFY(widget);
    const QString widgets = m_board->document()->persistencePath() + QStringLiteral("/widgets/");
    const QString copied = widgets + widget->uuid().toString(QUuid::WithBraces) + QStringLiteral(".wgt");
    QVERIFY2(QFileInfo::exists(copied + QStringLiteral("/config.xml")), qPrintable(copied));
    QCOMPARE(widget->sourceUrl(), QUrl::fromLocalFile(package));
    QCOMPARE(widget->snapshotUrl(),
             QUrl::fromLocalFile(widgets + widget->uuid().toString(QUuid::WithoutBraces) + QStringLiteral(".png")));
}

void tst_VqBoardMedia::addW3cWidgetOfAMissingPackageAddsNothing()
{
    const QString before = m_board->applicationController().lastMessage();

    QCOMPARE(m_board->board().addW3cWidget(QUrl::fromLocalFile(m_sources.filePath(QStringLiteral("gone.wgt"))),
                                           QPointF()),
             nullptr);

    QCOMPARE(m_board->applicationController().lastMessage(), before);
}

VQ_TEST_CLASS(tst_VqBoardMedia)
#include "tst_VqBoardMedia.moc"
