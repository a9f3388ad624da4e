/*
 * Runs the document file code against real temporary folders and checks what is left on disk
 * afterwards. The write tests prepare a file, call the writer, then compare result, error text and
 * bytes, and in some cases the folder listing, where a leftover temporary file would show.
 * Failures are provoked by an unusable folder or by a file size limit that lasts for one block.
 * The renderer tests count factory calls to tell a shared renderer from a new one. The factory is
 * global state, so cleanup() replaces it after each test.
 */
#include "support/VqFileSizeLimit.h"
#include "support/VqPdfRendererDouble.h"
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"

#include "support/VqPageTestEnvironment.h"

#include "foundation/VqDocumentFileWriter.h"
#include "formats/VqMetadataDcSubsetAdaptor.h"
#include "formats/VqPageFileSettings.h"

#include "scene/VqGraphicsPDFItem.h"

#include "formats/VqDocumentProxy.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include "pdf/PDFRenderer.h"

#include <QDir>
#include <QFuture>
#include <QPointer>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>
#include <QtConcurrentRun>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

using VqTestFiles::readFile;
using VqTestFiles::writeFile;

namespace {

// Far more than the test pages hold.
constexpr qint64 maximumPageBytes = 1024;

// Hidden entries are included, so that a temporary file left by a failed or finished write shows
// up whatever its name.
QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Installs a renderer factory that counts its calls and records the bytes it was given.
struct RendererFactoryProbe
{
    int calls = 0;
    QByteArray lastData;

    // The factory keeps a pointer to this probe, so no renderer may be requested once the probe is
    // gone. cleanup() takes the factory out after the test.
    void install()
    {
        PDFRenderer::setFactory([this](const QString &, const QByteArray &data) {
            ++calls;
            lastData = data;
            return new VqPdfRendererDouble({QSizeF(595, 842)});
        });
    }
};

} // namespace

// Atomic document file writes and their per-file lock, the page file settings,
// the document record's metadata and the PDF renderer registry behind a
// document's PDF files.
class tst_VqDocumentFiles final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void write_replacesWholeFile_data();
    void write_replacesWholeFile();
    void write_unwritablePlace_reportsPath_data();
    void write_unwritablePlace_reportsPath();
    void writeFailure_keepsOldFile_data();
    void writeFailure_keepsOldFile();
    void metadataWriteFailure_keepsOldFile();
    void rewrite_data();
    void rewrite();
    void sameFileWrites_neverOverlap();

    void pageSettings_giveDocumentScreenDpi_data();
    void pageSettings_giveDocumentScreenDpi();

    void metaData_unknownKey_readsEmptyText();
    void stripNullCharacters_data();
    void stripNullCharacters();

    void rendererForUuid_oneRendererPerFile();
    void rendererForUuid_nullUuid_givesNone();
    void rendererForUuid_unreadableFile_givesEmptyData();
    void pdfItem_withoutRenderer_hasNoFile();

private:
    // Lives from init() to cleanup(), so each test and each data row gets a new one.
    std::unique_ptr<VqPageTestEnvironment> m_env;
};

void tst_VqDocumentFiles::init()
{
    // Qt forgets these patterns after each test function, so they are set here and not once for
    // the class. Coming before the environment is made, the call also turns warnings from that
    // setup into failures.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqPageTestEnvironment>();
}

void tst_VqDocumentFiles::cleanup()
{
    // Replaces a factory that may point to a probe on the finished test's stack.
    PDFRenderer::setFactory({});
    m_env.reset();
}

void tst_VqDocumentFiles::write_replacesWholeFile_data()
{
    // An empty optional means that no file exists before the write, unlike an existing file
    // without bytes.
    QTest::addColumn<std::optional<QByteArray>>("before");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("new file") << std::optional<QByteArray>() << QByteArray("<svg/>");
    // 24 old bytes against 6 new ones: writing over the old file without shortening it would leave
    // its tail behind.
    QTest::newRow("shorter than the old file") << std::optional<QByteArray>("<svg>long old page</svg>")
                                               << QByteArray("<svg/>");
    QTest::newRow("no bytes") << std::optional<QByteArray>("old") << QByteArray();
}

void tst_VqDocumentFiles::write_replacesWholeFile()
{
    QFETCH(std::optional<QByteArray>, before);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("page000.svg"));
    if (before)
        QVERIFY(writeFile(path, *before));

    QString error;
    QVERIFY2(VqDocumentFileWriter::write(path, bytes, &error), qPrintable(error));

    QCOMPARE(readFile(path), bytes);
    // Shows that no temporary file stays behind. In the "no bytes" row it also tells an empty file
    // from a missing one, as readFile() gives empty bytes for both.
    QCOMPARE(folderEntries(dir.path()), QStringList{QStringLiteral("page000.svg")});
}

// Two ways for the parent folder to be unusable: it does not exist, or a plain file has its name.
void tst_VqDocumentFiles::write_unwritablePlace_reportsPath_data()
{
    QTest::addColumn<QString>("folderName");
    QTest::addColumn<bool>("folderIsFile");
    QTest::newRow("missing folder") << QStringLiteral("gone") << false;
    QTest::newRow("folder is a plain file") << QStringLiteral("objects") << true;
}

void tst_VqDocumentFiles::write_unwritablePlace_reportsPath()
{
    QFETCH(QString, folderName);
    QFETCH(bool, folderIsFile);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (folderIsFile)
        QVERIFY(writeFile(dir.filePath(folderName)));
    const QString path = dir.filePath(folderName + QStringLiteral("/file.pdf"));

    QString error;
    QVERIFY(!VqDocumentFileWriter::write(path, "%PDF", &error));

    // The message has to be the path in the platform's notation, then ": ", then a reason.
    QVERIFY2(error.startsWith(QDir::toNativeSeparators(path) + QStringLiteral(": ")), qPrintable(error));
    // The 2 stands for ": ", so this asks for at least one character of reason after it.
    QVERIFY(error.size() > path.size() + 2);
    // The failed write must leave a plain file in the folder's place as one, and must not create a
    // file where nothing was.
    QCOMPARE(QFileInfo(dir.filePath(folderName)).isFile(), folderIsFile);
}

void tst_VqDocumentFiles::writeFailure_keepsOldFile_data()
{
    QTest::addColumn<std::optional<QByteArray>>("before");
    // The sizes used, 65536 and 8000 bytes, both exceed the 4096 bytes the test allows, so no row
    // can succeed.
    QTest::addColumn<int>("newSize");
    const std::optional<QByteArray> oldPage("<svg>old page</svg>");
    QTest::newRow("old file, large page") << oldPage << 64 * 1024;
    // Below the size Qt writes through without buffering.
    QTest::newRow("old file, small page") << oldPage << 8000;
    QTest::newRow("no file before") << std::optional<QByteArray>() << 8000;
}

void tst_VqDocumentFiles::writeFailure_keepsOldFile()
{
    QFETCH(std::optional<QByteArray>, before);
    QFETCH(int, newSize);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("page000.svg"));
    if (before)
        QVERIFY(writeFile(path, *before));

    QString error;
    // Starts as the wrong answer, so that the check below depends on what write() returns.
    bool written = true;
    {
        // The limit ends with this block, before the checks read files and report results.
        const VqFileSizeLimit limit(4096);
        written = VqDocumentFileWriter::write(path, QByteArray(newSize, 'x'), &error);
    }

    QVERIFY(!written);
    // EFBIG is the system's error for a file grown past the limit; the writer has to pass on its
    // text and not a general message.
    const QString reason = QString::fromLocal8Bit(std::strerror(EFBIG));
    QCOMPARE(error, QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason);
    QCOMPARE(QFileInfo::exists(path), before.has_value());
    if (before)
        QCOMPARE(readFile(path), *before);
    // The part written before the failure must be gone too: the folder holds the old page alone,
    // or nothing if there was none.
    QCOMPARE(folderEntries(dir.path()), before ? QStringList{QStringLiteral("page000.svg")} : QStringList());
}

void tst_VqDocumentFiles::metadataWriteFailure_keepsOldFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto document = VqPageTestEnvironment::makeDocument(dir.path());
    document->setMetaData(VqSettings::documentNameKey, QStringLiteral("Old name"));
    // A first, successful write gives the old file that the failing one must not touch.
    QVERIFY(VqMetadataDcSubsetAdaptor::persist(document));
    const QString path = dir.filePath(VqMetadataDcSubsetAdaptor::metadataFileName);
    const QByteArray oldFile = readFile(path);
    // The name grows from 8 to 4096 characters, far beyond the 100 extra bytes allowed below, so
    // the second write cannot fit.
    document->setMetaData(VqSettings::documentNameKey, QString(4096, QLatin1Char('n')));

    // ignoreMessage() also demands the message: the test fails if either of these two does not
    // appear.
    QTest::ignoreMessage(QtCriticalMsg, qPrintable(QStringLiteral("cannot open %1 for writing ...").arg(path)));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^error : ")));
    QString error;
    bool persisted = true;
    {
        const VqFileSizeLimit limit(oldFile.size() + 100);
        persisted = VqMetadataDcSubsetAdaptor::persist(document, &error);
    }

    QVERIFY(!persisted);
    QVERIFY(!error.isEmpty());
    QCOMPARE(readFile(path), oldFile);
}

void tst_VqDocumentFiles::rewrite_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<bool>("declines");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QByteArray>("expectedFile");
    QTest::newRow("edited") << true << false << true << QByteArray("<svg uuid=\"new\"/>");
    QTest::newRow("edit declines") << true << true << false << QByteArray("<svg uuid=\"old\"/>");
    // The empty expected bytes stand for a file that still does not exist, which is how readFile()
    // reports one.
    QTest::newRow("missing file") << false << false << false << QByteArray();
}

void tst_VqDocumentFiles::rewrite()
{
    QFETCH(bool, fileExists);
    QFETCH(bool, declines);
    QFETCH(bool, result);
    QFETCH(QByteArray, expectedFile);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("page000.svg"));
    if (fileExists)
        QVERIFY(writeFile(path, "<svg uuid=\"old\"/>"));

    // Collects what each call of the edit receives, which proves that it ran once with the whole
    // old content, or not at all for a missing file.
    QList<QByteArray> edited;
    // Not empty at first, so the row with the declining edit proves that rewrite() clears the
    // text.
    QString error = QStringLiteral("not set");
    const bool rewritten = VqDocumentFileWriter::rewrite(
        path, maximumPageBytes,
        [&](const QByteArray &content) -> std::optional<QByteArray> {
            edited << content;
            if (declines)
                return std::nullopt;
            return QByteArray(content).replace("old", "new");
        },
        &error);

    QCOMPARE(rewritten, result);
    QCOMPARE(edited, fileExists ? QList<QByteArray>{"<svg uuid=\"old\"/>"} : QList<QByteArray>());
    QCOMPARE(readFile(path), expectedFile);
    // A declining edit reports its own reason; a missing file is named.
    if (declines)
        QCOMPARE(error, QString());
    if (!fileExists)
        QVERIFY2(error.startsWith(QDir::toNativeSeparators(path) + QStringLiteral(": ")), qPrintable(error));
}

// Starts a write() to the same file from another thread while the edit of a rewrite() is running.
// The writer has to hold the file's lock from reading to replacing, so the later write waits and
// its bytes end up in the file. Without the lock, the rewrite could put "edited" over "later" and
// lose the newer page.
void tst_VqDocumentFiles::sameFileWrites_neverOverlap()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("page000.svg"));
    QVERIFY(writeFile(path, "<svg uuid=\"old\"/>"));

    QSemaphore laterWriteStarted;
    QFuture<bool> laterWrite;
    // Starts as true, so the test fails if the edit never runs.
    bool laterWriteDoneDuringEdit = true;
    const bool rewritten = VqDocumentFileWriter::rewrite(path, maximumPageBytes, [&](const QByteArray &content) {
        laterWrite = QtConcurrent::run([&] {
            // Released before write() and not after it: write() cannot return while the edit holds
            // the lock, so waiting for its end in the edit would never finish.
            laterWriteStarted.release();
            return VqDocumentFileWriter::write(path, "<svg uuid=\"later\"/>");
        });
        // Goes on only when the other thread is running; a task still waiting in the thread pool
        // would prove nothing.
        laterWriteStarted.acquire();
        const std::optional<QByteArray> result = QByteArray(content).replace("old", "edited");
        laterWriteDoneDuringEdit = laterWrite.isFinished();
        return result;
    });
    // Waits outside the edit, where the lock is free again, and before the first check. A failing
    // QVERIFY returns from the function, and the other thread still uses its local variables by
    // reference.
    laterWrite.waitForFinished();

    QVERIFY(rewritten);
    QVERIFY(laterWrite.result());
    QVERIFY(!laterWriteDoneDuringEdit);
    QCOMPARE(readFile(path), QByteArray("<svg uuid=\"later\"/>"));
}

void tst_VqDocumentFiles::pageSettings_giveDocumentScreenDpi_data()
{
    // 0 stands for a document that has no resolution yet.
    QTest::addColumn<int>("documentDpi");
    // Empty leaves the setting at its default, for which the rows expect 50. A set value of 0 is
    // different and has to give no margin.
    QTest::addColumn<std::optional<int>>("marginSetting");
    QTest::addColumn<int>("expectedDpi");
    QTest::addColumn<int>("expectedMargin");
    QTest::newRow("document without resolution takes the screen's")
        << 0 << std::optional<int>() << 96 << 50;
    QTest::newRow("document resolution kept") << 144 << std::optional<int>() << 144 << 50;
    QTest::newRow("margin from the settings") << 96 << std::optional<int>(10) << 96 << 10;
    QTest::newRow("no margin") << 96 << std::optional<int>(0) << 96 << 0;
}

void tst_VqDocumentFiles::pageSettings_giveDocumentScreenDpi()
{
    QFETCH(int, documentDpi);
    QFETCH(std::optional<int>, marginSetting);
    QFETCH(int, expectedDpi);
    QFETCH(int, expectedMargin);
    VqSetting *margin = VqSettings::instance()->svgViewBoxMargin;
    // The settings object is shared by all tests, and the guard resets the margin even when a
    // failing QCOMPARE leaves the function early.
    const auto restoreMargin = qScopeGuard([margin] { margin->reset(); });
    if (marginSetting)
        margin->set(*marginSetting);
    VqDocumentProxy document;
    document.setPageDpi(documentDpi);

    const VqPageFileSettings settings = VqPageFileSettings::forDocument(document);

    QCOMPARE(settings.pageDpi, expectedDpi);
    QCOMPARE(settings.viewBoxMargin, expectedMargin);
    // The chosen DPI also has to be stored in the document: one that came with 0 has 96
    // afterwards.
    QCOMPARE(document.pageDpi(), expectedDpi);
}

void tst_VqDocumentFiles::metaData_unknownKey_readsEmptyText()
{
    VqDocumentProxy document;
    document.setMetaData(VqSettings::documentNameKey, QStringLiteral("Lesson one"));

    const QVariant missing = document.metaData(VqSettings::documentDateKey);

    // An unknown key gives a valid QVariant holding an empty text, not an invalid one, so callers
    // can use toString() without asking first.
    QVERIFY(missing.isValid());
    QCOMPARE(missing.toString(), QString());
    QCOMPARE(document.metaData(VqSettings::documentNameKey).toString(), QStringLiteral("Lesson one"));
    // Reading must not add the key, as operator[] on a non-const Qt map would.
    QVERIFY(!document.allMetaData().contains(VqSettings::documentDateKey));
}

void tst_VqDocumentFiles::stripNullCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    const QChar nul(QChar::Null);
    QTest::newRow("no NUL") << QStringLiteral("abc") << QStringLiteral("abc");
    // Six characters, NUL a NUL NUL b NUL, of which the two letters remain.
    QTest::newRow("NUL inside and at both ends")
        << (QString(nul) + QStringLiteral("a") + nul + nul + QStringLiteral("b") + nul) << QStringLiteral("ab");
    QTest::newRow("only NULs") << QString(3, nul) << QString();
    QTest::newRow("empty") << QString() << QString();
}

void tst_VqDocumentFiles::stripNullCharacters()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The "::" is needed: inside the class, the test slot of the same name hides the global
    // function.
    QCOMPARE(::stripNullCharacters(text), expected);
}

void tst_VqDocumentFiles::rendererForUuid_oneRendererPerFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("document.pdf"));
    QVERIFY(writeFile(path, "%PDF first"));
    RendererFactoryProbe probe;
    probe.install();
    const QUuid uuid = QUuid::createUuid();

    const double screenDpi = 120;
    // QPointer turns null when the renderer is deleted, which is how the test notices the end of
    // its life further down.
    QPointer<PDFRenderer> renderer = PDFRenderer::rendererForUuid(uuid, path, false, screenDpi);
    QVERIFY(renderer);
    // The item keeps the renderer alive; the renderer has to last as long as an item uses it.
    auto item = std::make_unique<VqGraphicsPDFItem>(renderer, 1);
    QCOMPARE(renderer->fileUuid(), uuid);
    QCOMPARE(renderer->fileData(), QByteArray("%PDF first"));
    QCOMPARE(renderer->dpi(), int(screenDpi));
    QCOMPARE(item->fileUuid(), uuid);
    QCOMPARE(item->fileData(), QByteArray("%PDF first"));

    // While it lives the file is not read again.
    QVERIFY(writeFile(path, "%PDF second"));
    // The file now holds other bytes, yet the same uuid gives the same object and the factory is
    // not called again.
    QCOMPARE(PDFRenderer::rendererForUuid(uuid, path, false, screenDpi), renderer.data());
    QCOMPARE(probe.calls, 1);

    // The last item gone, the renderer goes and the next one reads the file anew.
    item.reset();
    QVERIFY(renderer.isNull());
    PDFRenderer *next = PDFRenderer::rendererForUuid(uuid, path, false, screenDpi);
    // Holds the second renderer, so that it is released at the end of the test like the first.
    const VqGraphicsPDFItem nextItem(next, 1);
    QCOMPARE(probe.calls, 2);
    QCOMPARE(nextItem.fileData(), QByteArray("%PDF second"));
}

void tst_VqDocumentFiles::rendererForUuid_nullUuid_givesNone()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("document.pdf"));
    QVERIFY(writeFile(path, "%PDF"));
    RendererFactoryProbe probe;
    probe.install();

    // The file is there and readable, so the null uuid alone is the reason for getting no
    // renderer, and the factory must not even be asked.
    QCOMPARE(PDFRenderer::rendererForUuid(QUuid(), path, false, 96), nullptr);
    QCOMPARE(probe.calls, 0);
}

void tst_VqDocumentFiles::rendererForUuid_unreadableFile_givesEmptyData()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    RendererFactoryProbe probe;
    probe.install();
    // A marker that differs from the expected empty bytes, so the comparison below shows that the
    // factory did receive empty data.
    probe.lastData = "not called";
    const QUuid uuid = QUuid::createUuid();

    PDFRenderer *renderer =
        PDFRenderer::rendererForUuid(uuid, dir.filePath(QStringLiteral("missing.pdf")), false, 96);
    // A file that cannot be read still gives a renderer, registered under its uuid but without
    // data, so an item can keep its reference to the PDF.
    QVERIFY(renderer);
    const VqGraphicsPDFItem item(renderer, 1);

    QCOMPARE(probe.calls, 1);
    QCOMPARE(probe.lastData, QByteArray());
    QCOMPARE(item.fileUuid(), uuid);
    QCOMPARE(item.fileData(), QByteArray());
}

void tst_VqDocumentFiles::pdfItem_withoutRenderer_hasNoFile()
{
    // An item may exist without a renderer; it then answers with a null uuid and empty bytes.
    const VqGraphicsPDFItem item(nullptr, 1);
    QVERIFY(item.fileUuid().isNull());
    QCOMPARE(item.fileData(), QByteArray());
}

VQ_TEST_CLASS(tst_VqDocumentFiles)
#include "tst_VqDocumentFiles.moc"
