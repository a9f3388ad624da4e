/*
 * Drives VqPdfPageRasterizer with generated PDFs and checks two things: the images it returns, and
 * what its child processes show in /proc. The helpers in the namespace get a process's open memory
 * files, resident memory, processor time and mappings from the kernel, which ties these tests to
 * Linux. The tests get their rasterizers from one factory method, which keeps the PDF's bytes in
 * the fixture. Time limit and render program are static settings that a test may change; cleanup()
 * puts them back. A warning fails a test, so an expected one is announced before the rendering
 * that gives it.
 */
#include "support/VqChildProcesses.h"
#include "support/VqTestPdf.h"
#include "support/VqTestRunner.h"

#include "pdf/VqPdfPageRasterizer.h"
#include "pdf/VqPdfRenderDeadline.h"
#include "pdf/VqPdfRenderProcess.h"
#include "pdf/VqPdfRenderReaper.h"
#include "pdf/XPDFRenderer.h"

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QString>
#include <QTest>

#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

#include <sched.h>
#include <signal.h>

namespace RasterizerTest {

// The black square on page 2 of the tests' slow and unfinished PDFs, at 72 dpi.
const QRect squareAt72Dpi(72, 144, 144, 144);
// A time limit the pages poppler does not finish pass far before their process is ended.
constexpr int shortTimeLimitMs = 250;
// One no rendering here reaches, however busy the machine.
constexpr int unreachedTimeLimitMs = 3600 * 1000;

bool isPlainPaper(const QImage &image)
{
    // No dark area rules out drawn content, the corner pixel a fill in some light colour. The null
    // check comes first, so no pixel of a missing image is read.
    return !image.isNull() && VqTestPdf::darkArea(image).isNull() && image.pixelColor(0, 0) == QColor(Qt::white);
}

// The render processes this one started, as running now.
QList<qint64> renderProcesses()
{
    // Adds no filter of its own: take the list before starting other children, as the
    // busy-processor test does.
    return VqChildProcesses::running();
}

// The sizes of the memory files the process holds open.
QList<qint64> memoryFileSizes(qint64 pid)
{
    QList<qint64> sizes;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QFileInfo file(fds.filePath(fd));
        // The kernel shows the link of a memfd as "/memfd:name", which is no path in the file
        // system; size() goes through the entry in /proc to the open file itself and so gives its
        // real size.
        if (file.symLinkTarget().contains(QLatin1String("/memfd:")))
            sizes.append(file.size());
    }
    return sizes;
}

// The process's resident memory, in bytes.
qint64 residentBytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpressionMatch kb
        = QRegularExpression(QStringLiteral("VmRSS:\\s*(\\d+) kB")).match(QString::fromLatin1(status.readAll()));
    // The kernel counts in kB here: "VmRSS: 2048 kB" gives 2048 * 1024 = 2097152.
    return kb.hasMatch() ? kb.captured(1).toLongLong() * 1024 : -1;
}

// The mappings of pixel files in this process.
int pixelFileMappings()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    // Counts by name, so the text must match the name the pixel files are created with, or the
    // count is 0 whatever is mapped. -1 for unreadable maps differs from the 0 the idle test waits
    // for.
    return maps.open(QIODevice::ReadOnly) ? int(maps.readAll().count("veltro-pdf-pixels")) : -1;
}

// The processor time the process took, in ms.
qint64 processorMs(qint64 pid)
{
    // The clock of another process's processor time, summed over its threads; it stands still
    // while that process waits for a processor.
    clockid_t clock{};
    timespec used{};
    if (clock_getcpuclockid(pid_t(pid), &clock) != 0 || clock_gettime(clock, &used) != 0)
        return -1;
    // 1 s and 500000000 ns give 1500 ms.
    return qint64(used.tv_sec) * 1000 + used.tv_nsec / 1000000;
}

// Processes that take all of one processor, the one that process is moved to, until destroyed.
class BusyProcessor final
{
    Q_DISABLE_COPY_MOVE(BusyProcessor)
public:
    BusyProcessor(qint64 process, int loops)
    {
        cpu_set_t allowed;
        sched_getaffinity(0, sizeof allowed, &allowed);
        // Walks down from the top to the highest processor this process may use: with 0 to 7
        // allowed it stops at 7. One outside the allowed set could be refused by
        // sched_setaffinity.
        int last = CPU_SETSIZE - 1;
        while (last > 0 && !CPU_ISSET(last, &allowed))
            --last;
        CPU_ZERO(&m_processor);
        CPU_SET(last, &m_processor);
        sched_setaffinity(pid_t(process), sizeof m_processor, &m_processor);
        for (int loop = 0; loop < loops; ++loop) {
            auto busy = std::make_unique<QProcess>();
            busy->start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
            // Only after the start is there a process id: processId() is 0 before, which
            // sched_setaffinity takes as the calling thread, and the test itself would be pinned.
            if (busy->waitForStarted())
                sched_setaffinity(pid_t(busy->processId()), sizeof m_processor, &m_processor);
            m_loops.push_back(std::move(busy));
        }
    }

    ~BusyProcessor()
    {
        // The loops do not end by themselves. Waiting after the kill reaps them and keeps QProcess
        // from warning that it is destroyed while its process runs. The pinning of the process
        // under test is not undone.
        for (const std::unique_ptr<QProcess> &busy : m_loops) {
            busy->kill();
            busy->waitForFinished();
        }
    }

private:
    cpu_set_t m_processor{};
    std::vector<std::unique_ptr<QProcess>> m_loops;
};

} // namespace RasterizerTest

// PDF pages rendered in a process of their own: pages poppler does not
// finish, the time limit on a busy machine, the process's answers and what
// it holds while idle.
class tst_VqPdfPageRasterizer final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void pagePopplerDoesNotFinish_leavesTheOtherPagesDrawn();
    void threePagesInARowPopplerDoesNotFinish_giveUpThePdf();
    void pageWithinItsProcessorTime_isDrawnOnABusyProcessor();
    void softMaskedGlyphPage_isDrawnAtEverySize_data();
    void softMaskedGlyphPage_isDrawnAtEverySize();
    void renderProcessAnswer_isTakenOnlyAsAsked_data();
    void renderProcessAnswer_isTakenOnlyAsAsked();
    void idleRenderer_holdsNoPageImage();
    void renderProcessThatDiesWhileIdle_isReaped();

private:
    std::unique_ptr<VqPdfPageRasterizer> rasterizer(const QByteArray &pdf, QImage::Format format);

    int m_timeLimitMs = 0;
    std::vector<QByteArray> m_pdfs; // outlive their rasterizers
};

void tst_VqPdfPageRasterizer::initTestCase()
{
    XPDFRenderer::holdPoppler();
    m_timeLimitMs = VqPdfRenderDeadline::timeLimitMs();
}

void tst_VqPdfPageRasterizer::cleanupTestCase()
{
    XPDFRenderer::releasePoppler();
}

void tst_VqPdfPageRasterizer::init()
{
    // QtTest drops this setting when a test function ends, so it is set anew for each one.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void tst_VqPdfPageRasterizer::cleanup()
{
    VqPdfRenderDeadline::setTimeLimitMs(m_timeLimitMs);
    VqPdfRenderProcess::setProgramPath(QString());
}

std::unique_ptr<VqPdfPageRasterizer> tst_VqPdfPageRasterizer::rasterizer(const QByteArray &pdf,
                                                                         QImage::Format format)
{
    // The fixture keeps the bytes until the test class is done; the copy shares its data with the
    // caller's array, so two calls with one array do not double it.
    m_pdfs.push_back(pdf);
    return std::make_unique<VqPdfPageRasterizer>(QString(), m_pdfs.back(), format);
}

void tst_VqPdfPageRasterizer::pagePopplerDoesNotFinish_leavesTheOtherPagesDrawn()
{
    const QByteArray pdf = VqTestPdf::unfinishedFirstPagePdf();
    const std::unique_ptr<VqPdfPageRasterizer> first = rasterizer(pdf, QImage::Format_RGB888);
    const std::unique_ptr<VqPdfPageRasterizer> second = rasterizer(pdf, QImage::Format_RGB32);
    VqPdfRenderDeadline::setTimeLimitMs(RasterizerTest::shortTimeLimitMs);
    // One ignoreMessage takes one message: a second warning, from either rasterizer, would fail
    // the test.
    QTest::ignoreMessage(QtWarningMsg,
                         "PDF page 1 could not be drawn: poppler does not stop rendering it; it is shown plain");

    const VqPdfPageRasterizer::Rendering ended = first->render(1, 72, 72, QRect());

    QVERIFY(ended.plain);
    QVERIFY(ended.tookTooLong);
    QVERIFY(RasterizerTest::isPlainPaper(ended.image));
    // In a process anew, and by every rasterizer of the PDF.
    for (VqPdfPageRasterizer *pages : {first.get(), second.get()}) {
        // At 72 dpi a point is a pixel, so the square lies in the image at its coordinates in
        // points.
        const VqPdfPageRasterizer::Rendering drawn = pages->render(2, 72, 72, QRect());
        QVERIFY(!drawn.plain);
        QCOMPARE(VqTestPdf::darkArea(drawn.image), RasterizerTest::squareAt72Dpi);
    }
}

void tst_VqPdfPageRasterizer::threePagesInARowPopplerDoesNotFinish_giveUpThePdf()
{
    const std::unique_ptr<VqPdfPageRasterizer> pages
        = rasterizer(VqTestPdf::unfinishedPagesPdf(4), QImage::Format_RGB888);
    VqPdfRenderDeadline::setTimeLimitMs(RasterizerTest::shortTimeLimitMs);
    for (int page : {1, 2}) {
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral(
            "PDF page %1 could not be drawn: poppler does not stop rendering it; it is shown plain").arg(page)));
    }
    QTest::ignoreMessage(QtWarningMsg, "PDF page 3 could not be drawn: poppler does not stop rendering it, "
                                       "as 3 pages in a row; the PDF is shown plain");
    for (int page = 1; page <= 3; ++page)
        QVERIFY(RasterizerTest::isPlainPaper(pages->render(page, 72, 72, QRect()).image));
    QCOMPARE(RasterizerTest::renderProcesses().size(), 0);

    // No warning is announced for page 4, so one given here would fail the test as well.
    const VqPdfPageRasterizer::Rendering givenUp = pages->render(4, 72, 72, QRect());

    QVERIFY(RasterizerTest::isPlainPaper(givenUp.image));
    // Without a process, and not to be tried again.
    QCOMPARE(RasterizerTest::renderProcesses().size(), 0);
    QVERIFY(!givenUp.tookTooLong);
}

void tst_VqPdfPageRasterizer::pageWithinItsProcessorTime_isDrawnOnABusyProcessor()
{
    const QByteArray pdf = VqTestPdf::slowFirstPagePdf(3000);
    const std::unique_ptr<VqPdfPageRasterizer> pages = rasterizer(pdf, QImage::Format_RGB888);
    VqPdfRenderDeadline::setTimeLimitMs(RasterizerTest::unreachedTimeLimitMs);
    // Page 2 is rendered only to have a process running, whose id is needed to pin it before page
    // 1 is measured.
    QVERIFY(!pages->render(2, 72, 72, QRect()).plain);
    const QList<qint64> render = RasterizerTest::renderProcesses();
    QCOMPARE(render.size(), 1);
    // Three processes beside the rendering on its processor: it gets a quarter of the clock.
    const RasterizerTest::BusyProcessor busy(render.first(), 3);
    const qint64 processorBeforeMs = RasterizerTest::processorMs(render.first());
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!pages->render(1, 72, 72, QRect()).plain);
    const qint64 clockMs = clock.elapsed();
    const qint64 takenMs = std::max<qint64>(1, RasterizerTest::processorMs(render.first()) - processorBeforeMs);
    // A quarter share would make the clock run four times the processor time; asking for three
    // times leaves room for uneven scheduling. The check keeps the limit derived below well apart
    // from both figures.
    QVERIFY2(clockMs >= 3 * takenMs, qPrintable(QStringLiteral("%1 ms on the clock, %2 ms of processor")
                                                     .arg(clockMs).arg(takenMs)));
    // Far from both: longer than the page takes of the processor, shorter than it takes on the clock.
    VqPdfRenderDeadline::setTimeLimitMs(int(std::sqrt(double(clockMs) * double(takenMs))));

    // With 1600 ms on the clock and 400 ms of processor the limit now is sqrt(640000) = 800 ms.
    // Counted on the clock it would end this rendering halfway; counted in processor time it is
    // twice what the page needs.
    const VqPdfPageRasterizer::Rendering drawn = pages->render(1, 72, 72, QRect());

    QVERIFY(!drawn.plain);
    QVERIFY(!VqTestPdf::darkArea(drawn.image).isNull());
}

void tst_VqPdfPageRasterizer::softMaskedGlyphPage_isDrawnAtEverySize_data()
{
    QTest::addColumn<QImage::Format>("format");
    QTest::newRow("24-bit pixels") << QImage::Format_RGB888;
    QTest::newRow("32-bit pixels") << QImage::Format_RGB32;
}

void tst_VqPdfPageRasterizer::softMaskedGlyphPage_isDrawnAtEverySize()
{
    QFETCH(QImage::Format, format);
    const QByteArray pdf = VqTestPdf::softMaskedGlyphPdf();
    const std::unique_ptr<VqPdfPageRasterizer> pages = rasterizer(pdf, format);

    // All four renderings go through one rasterizer, and 72 dpi comes twice, the second time after
    // a larger size, so state kept from an earlier rendering would show as a difference from a new
    // rasterizer's image.
    for (double dpi : {96.0, 72.0, 120.0, 72.0}) {
        const VqPdfPageRasterizer::Rendering rendering = pages->render(1, dpi, dpi, QRect());
        // As the first rendering of a process draws it.
        const QImage expected = rasterizer(pdf, format)->render(1, dpi, dpi, QRect()).image;
        QVERIFY(!rendering.plain);
        QCOMPARE(rendering.image, expected);
        // The blue square.
        const QPoint square(int(50 * dpi / 72), rendering.image.height() - int(50 * dpi / 72));
        // The point is measured from the left and bottom edges: 50 pt at 96 dpi are 66 whole
        // pixels, counted up from the image's height.
        QCOMPARE(rendering.image.pixelColor(square), QColor(Qt::blue));
    }
}

void tst_VqPdfPageRasterizer::renderProcessAnswer_isTakenOnlyAsAsked_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<bool>("taken");
    QTest::newRow("the image asked for") << QByteArray("asked") << QImage::Format_RGB32 << true;
    QTest::newRow("the image asked for, 24-bit pixels") << QByteArray("asked") << QImage::Format_RGB888 << true;
    QTest::newRow("a larger image") << QByteArray("larger") << QImage::Format_RGB32 << false;
    QTest::newRow("rows too short for the width") << QByteArray("shortRows") << QImage::Format_RGB32 << false;
    QTest::newRow("rows longer than the format's") << QByteArray("longRows") << QImage::Format_RGB888 << false;
}

void tst_VqPdfPageRasterizer::renderProcessAnswer_isTakenOnlyAsAsked()
{
    QFETCH(QByteArray, answer);
    QFETCH(QImage::Format, format);
    QFETCH(bool, taken);
    // A child process inherits the environment it is started with, so the variable is set before
    // the rasterizer exists.
    qputenv("VQ_STAND_IN_ANSWER", answer);
    const auto forget = qScopeGuard([] { qunsetenv("VQ_STAND_IN_ANSWER"); });
    VqPdfRenderProcess::setProgramPath(QStringLiteral(VQ_PDF_RENDER_STAND_IN));
    const std::unique_ptr<VqPdfPageRasterizer> pages = rasterizer(VqTestPdf::slowFirstPagePdf(1), format);
    const QRect part(10, 20, 300, 200);
    if (!taken) {
        QTest::ignoreMessage(QtWarningMsg, "PDF page 1 could not be drawn: its render process answered with "
                                           "another image; it is shown plain");
    }

    const VqPdfPageRasterizer::Rendering rendering = pages->render(1, 72, 72, part);

    QCOMPARE(rendering.image.size(), part.size());
    QCOMPARE(rendering.plain, !taken);
    // The last pixel of the last row: grey there means that the answer's pixels reached the far
    // corner.
    QCOMPARE(rendering.image.pixelColor(part.width() - 1, part.height() - 1),
             taken ? QColor(0x80, 0x80, 0x80) : QColor(Qt::white));
    // A process that answers another image is not asked again.
    QCOMPARE(RasterizerTest::renderProcesses().size(), taken ? 1 : 0);
}

void tst_VqPdfPageRasterizer::idleRenderer_holdsNoPageImage()
{
    const QByteArray pdf = VqTestPdf::slowFirstPagePdf(1);
    auto pages = rasterizer(pdf, QImage::Format_RGB32);
    // An A4 page at 300 dpi: 34.8 MB.
    QImage page = pages->render(2, 300, 300, QRect()).image;
    const qint64 imageBytes = page.sizeInBytes();
    // Keeps the memory check below meaningful: a small page would be lost in what the process
    // needs anyway.
    QVERIFY(imageBytes > 30 * 1024 * 1024);
    const QList<qint64> render = RasterizerTest::renderProcesses();
    QCOMPARE(render.size(), 1);

    // The test's own image must not keep the pixels alive while it looks for what others hold.
    page = QImage();

    // The process holds no file of the page's pixels, and once idle no memory of them.
    for (qint64 bytes : RasterizerTest::memoryFileSizes(render.first()))
        QVERIFY2(bytes <= pdf.size(), qPrintable(QString::number(bytes)));
#if !defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer's allocator keeps freed memory for itself.
    QTRY_VERIFY_WITH_TIMEOUT(RasterizerTest::residentBytes(render.first()) < imageBytes / 2, 20000);
#endif
    // Nor does this one, for the next rendering, once the process rested.
    QTRY_COMPARE_WITH_TIMEOUT(RasterizerTest::pixelFileMappings(), 0, 20000);
}

void tst_VqPdfPageRasterizer::renderProcessThatDiesWhileIdle_isReaped()
{
    const std::unique_ptr<VqPdfPageRasterizer> pages
        = rasterizer(VqTestPdf::slowFirstPagePdf(1), QImage::Format_RGB888);
    QVERIFY(!pages->render(2, 72, 72, QRect()).plain);
    const QList<qint64> render = RasterizerTest::renderProcesses();
    QCOMPARE(render.size(), 1);
    const QString processFolder = QStringLiteral("/proc/%1").arg(render.first());

    QVERIFY(kill(pid_t(render.first()), SIGKILL) == 0);

    // A killed child stays in /proc as a zombie until its parent waits for it, so the folder goes
    // only when the process is reaped.
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(processFolder), 20000);
    // The next rendering has a process anew.
    QCOMPARE(VqTestPdf::darkArea(pages->render(2, 72, 72, QRect()).image), RasterizerTest::squareAt72Dpi);
}

VQ_TEST_CLASS(tst_VqPdfPageRasterizer)
#include "tst_VqPdfPageRasterizer.moc"
