// An SVG from outside whose <image> names a file of the user's never brings
// that file's picture onto a page, a thumbnail or the library; a picture
// carried in a data: URL still shows. QtSvg opens what such an element names
// while it parses, before it meets an error further on: a malformed SVG is
// refused before QtSvg sees it.
#include "adaptors/VqImportFixture.h"

#include "support/VqTestDocumentFiles.h"
#include "support/VqTestFiles.h"
#include "support/VqTestPng.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"
#include "support/VqTestZip.h"

#include "adaptors/VqDocumentManager.h"

#include "board/VqBoardController.h"

#include "formats/VqDocumentProxy.h"
#include "formats/VqSvgSubsetAdaptor.h"

#include "interchange/VqIwbNamespaces.h"

#include "library/VqFeature.h"
#include "library/VqFeaturesController.h"

#include "scene/VqGraphicsScene.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>
#include <zlib.h>

namespace VqPictureFileReferencesTest {
// The colour of the user's picture, found nowhere else.
const QColor secretColour(42, 208, 107);
// The colour of the drawing's own square, which shows it arrived.
const QColor drawingColour(Qt::blue);

QByteArray png(const QColor &colour)
{
    return VqTestPng::filledPng(QSize(16, 16), colour);
}

// A drawing of a small blue square beside a picture named by href.
QByteArray svgNaming(const QString &href)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\""
           " xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"200\" height=\"100\">"
           "<rect x=\"0\" y=\"0\" width=\"20\" height=\"20\" fill=\"#0000ff\"/>"
           "<image x=\"100\" y=\"0\" width=\"100\" height=\"100\" xlink:href=\""
        + href.toUtf8() + "\"/></svg>\n";
}

// bytes as a .svgz file holds them.
QByteArray gzipped(const QByteArray &bytes)
{
    z_stream stream{};
    constexpr int gzipWindowBits = 15 + 16;
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, gzipWindowBits, 8, Z_DEFAULT_STRATEGY);
    QByteArray compressed(int(deflateBound(&stream, uLong(bytes.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(compressed.data());
    stream.avail_out = uInt(compressed.size());
    deflate(&stream, Z_FINISH);
    compressed.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return compressed;
}

// The pixels of picture in colour, give or take smoothing.
int pixelsOf(const QImage &picture, const QColor &colour)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            if (qAbs(pixel.red() - colour.red()) < 8 && qAbs(pixel.green() - colour.green()) < 8
                && qAbs(pixel.blue() - colour.blue()) < 8)
                ++count;
        }
    }
    return count;
}

// Tells whether anyone has opened a file since the watch began.
class OpenWatch final
{
public:
    explicit OpenWatch(const QString &path)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        m_valid = m_fd >= 0 && inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN) >= 0;
    }
    ~OpenWatch()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    Q_DISABLE_COPY_MOVE(OpenWatch)

    bool isValid() const { return m_valid; }
    bool wasOpened() const
    {
        alignas(inotify_event) char events[4096];
        return read(m_fd, events, sizeof events) > 0;
    }

private:
    int m_fd;
    bool m_valid = false;
};

// Opens a named pipe for writing each time a reader opens it, and closes it
// at once, so that a reader sees an empty file instead of waiting for ever.
class PipeWriter final
{
public:
    explicit PipeWriter(const QString &path)
        : m_path(QFile::encodeName(path))
        , m_thread([this] { writeWhileWanted(); })
    {
    }
    ~PipeWriter()
    {
        m_stopped = true;
        // A reader of its own lets the writer's waiting open return.
        const int reader = open(m_path.constData(), O_RDONLY | O_NONBLOCK);
        m_thread.join();
        if (reader >= 0)
            close(reader);
    }
    Q_DISABLE_COPY_MOVE(PipeWriter)

private:
    void writeWhileWanted()
    {
        while (!m_stopped) {
            const int writer = open(m_path.constData(), O_WRONLY);
            if (writer >= 0)
                close(writer);
        }
    }

    const QByteArray m_path;
    std::atomic_bool m_stopped{false};
    std::thread m_thread;
};

QImage rendered(QGraphicsScene &page)
{
    QImage image(600, 400, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    page.render(&painter, QRectF(), page.itemsBoundingRect());
    return image;
}
} // namespace VqPictureFileReferencesTest

using namespace VqPictureFileReferencesTest;

class tst_VqPictureFileReferences final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void svgFromOutside_neverShowsTheFilesItNames_data();
    void svgFromOutside_neverShowsTheFilesItNames();
    void malformedSvg_opensNoFileItNames_data();
    void malformedSvg_opensNoFileItNames();

private:
    // The page, thumbnail or library picture that svg, placed by way of route, makes.
    QImage placedThrough(const QString &route, const QByteArray &svg);
    QImage importedPage(const QString &package, const QList<VqTestZip::Entry> &entries);

    std::unique_ptr<VqImportFixture> m_fixture;
    std::unique_ptr<QTemporaryDir> m_userFiles; // the secret picture, and the drawings the user keeps
    QString m_workingFolder;
};

void tst_VqPictureFileReferences::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_fixture = std::make_unique<VqImportFixture>();
    QVERIFY(m_fixture->isReady());
    m_userFiles = std::make_unique<QTemporaryDir>();
    QVERIFY(m_userFiles->isValid());
    QVERIFY(VqTestFiles::writeFile(m_userFiles->filePath("secret.png"), png(secretColour)));
    // A relative name is looked up from the working folder, or from the drawing's own.
    m_workingFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_userFiles->path()));
}

void tst_VqPictureFileReferences::cleanup()
{
    QDir::setCurrent(m_workingFolder);
    m_fixture.reset();
    m_userFiles.reset();
}

void tst_VqPictureFileReferences::svgFromOutside_neverShowsTheFilesItNames_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("href"); // "<secret>" stands for the secret picture's absolute path
    QTest::addColumn<bool>("shown");
    const QString routes[] = {"dropped SVG data", "dropped SVG file", "downloaded SVG", "downloaded SVG sent as PNG",
                              "downloaded compressed SVG",
                              "SVG picture in an IWB package", "SVG picture in a document archive",
                              "SVG in the library", "SVG in the library, its root after a long comment",
                              "icon of a widget in the library"};
    const QString dataUrl = "data:image/png;base64," + QString::fromLatin1(png(secretColour).toBase64());
    for (const QString &route : routes) {
        const QByteArray row = route.toUtf8() + ": ";
        QTest::newRow(row + "absolute path") << route << "<secret>" << false;
        QTest::newRow(row + "file URL") << route << "file://<secret>" << false;
        QTest::newRow(row + "relative path") << route << "secret.png" << false;
        QTest::newRow(row + "data URL") << route << dataUrl << true;
    }
}

void tst_VqPictureFileReferences::svgFromOutside_neverShowsTheFilesItNames()
{
    QFETCH(QString, route);
    QFETCH(QString, href);
    QFETCH(bool, shown);
    href.replace("<secret>", m_userFiles->filePath("secret.png"));

    const QImage picture = placedThrough(route, svgNaming(href));

    QVERIFY(pixelsOf(picture, drawingColour) > 0);
    QCOMPARE(pixelsOf(picture, secretColour) > 0, shown);
}

void tst_VqPictureFileReferences::malformedSvg_opensNoFileItNames_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<bool>("pipe"); // the <image> names a named pipe, else the secret picture
    for (const QString route : {"SVG item on a page", "SVG decoded as a picture"}) {
        QTest::newRow(qPrintable(route + ": picture file")) << route << false;
        QTest::newRow(qPrintable(route + ": named pipe")) << route << true;
    }
}

void tst_VqPictureFileReferences::malformedSvg_opensNoFileItNames()
{
    QFETCH(QString, route);
    QFETCH(bool, pipe);
    const QString named = m_userFiles->filePath(pipe ? "pipe.png" : "secret.png");
    if (pipe)
        QVERIFY(VqTestFiles::makeNotABoundedFile(named, VqTestFiles::NotABoundedFile::Pipe, 0));
    // A reader of the pipe finds it empty rather than waiting for a writer.
    std::optional<PipeWriter> writer;
    if (pipe)
        writer.emplace(named);
    const OpenWatch watch(named);
    QVERIFY(watch.isValid());
    // An element left open after the picture: the error comes once the picture is read.
    const QByteArray svg = svgNaming(named).replace("</svg>", "<g></svg>");

    const bool read = route == "SVG item on a page"
        ? m_fixture->board().activeScene()->addSvg(QUrl(), QPointF(), svg) != nullptr
        : !VqGraphicsScene::decodePicture(svg).picture.isNull();

    QVERIFY(!read);
    QVERIFY(!watch.wasOpened());
}

QImage tst_VqPictureFileReferences::placedThrough(const QString &route, const QByteArray &svg)
{
    VqBoardController &board = m_fixture->board();
    const QString userDrawing = m_userFiles->filePath("drawing.svg");
    if (route == "dropped SVG data") {
        QMimeData data;
        data.setData("image/svg+xml", svg);
        // What a drop answers for data in any picture format.
        data.setData("application/x-qt-image", QByteArray());
        board.processMimeData(&data, QPointF());
    } else if (route == "dropped SVG file") {
        VqTestFiles::writeFile(userDrawing, svg);
        board.downloadURL(QUrl::fromLocalFile(userDrawing), QString(), QPointF());
    } else if (route == "downloaded SVG") {
        board.downloadFinished(true, QUrl("https://example.org/drawing.svg"), QUrl(), "image/svg+xml", svg, QPointF(),
                               QSize());
    } else if (route == "downloaded SVG sent as PNG") {
        board.downloadFinished(true, QUrl("https://example.org/drawing.png"), QUrl(), "image/png", svg, QPointF(),
                               QSize());
    } else if (route == "downloaded compressed SVG") {
        board.downloadFinished(true, QUrl("https://example.org/drawing.svgz"), QUrl(), "image/svg+xml", gzipped(svg),
                               QPointF(), QSize());
    } else if (route == "SVG picture in an IWB package") {
        const QByteArray content = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<iwb xmlns=\""
            + VqIwbNamespaces::iwb.toUtf8() + "\" xmlns:iwb=\"" + VqIwbNamespaces::iwb.toUtf8() + "\" xmlns:svg=\""
            + VqIwbNamespaces::svg.toUtf8() + "\" xmlns:xlink=\"" + VqIwbNamespaces::xlink.toUtf8()
            + "\" version=\"1.0\">\n<svg:svg viewbox=\"0 0 800 600\"><svg:pageset><svg:page id=\"1\">"
              "<svg:image xlink:href=\"images/drawing.svg\" x=\"0\" y=\"0\" width=\"200\" height=\"100\"/>"
              "</svg:page></svg:pageset></svg:svg>\n</iwb>\n";
        return importedPage("drawing.iwb", {{"content.xml", content}, {"images/drawing.svg", svg}});
    } else if (route == "SVG picture in a document archive") {
        const QString picture = "images/{0a1b2c3d-0000-4000-8000-0000000000aa}.svg";
        const QByteArray page = VqTestDocumentFiles::pageFile(
            "<image xlink:href=\"" + picture.toUtf8()
            + "\" width=\"200\" height=\"100\" vq:uuid=\"0a1b2c3d-0000-4000-8000-0000000000aa\"/>");
        return importedPage("drawing.vqz", {{"metadata.rdf", VqTestDocumentFiles::metadataFile("Drawing")},
                                            {"page000.svg", page},
                                            {picture, svg}});
    } else if (route == "SVG in the library") {
        VqTestFiles::writeFile(userDrawing, svg);
        return VqFeaturesController::createThumbnail(userDrawing);
    } else if (route == "SVG in the library, its root after a long comment") {
        // Named .svg, read as SVG though its first kilobytes do not look like one.
        VqTestFiles::writeFile(userDrawing,
                               QByteArray(svg).replace("?>\n", "?>\n<!--" + QByteArray(16 * 1024, ' ') + "-->\n"));
        return VqFeaturesController::createThumbnail(userDrawing);
    } else if (route == "icon of a widget in the library") {
        const QString package = m_userFiles->filePath("clock.wgt");
        VqTestFiles::writeFile(package + "/config.xml", "<widget><name>Clock</name></widget>");
        VqTestFiles::writeFile(package + "/icon.svg", svg);
        return VqFeaturesController::getIcon(package, VqFeatureType::Interactive);
    }
    return rendered(*board.activeScene());
}

QImage tst_VqPictureFileReferences::importedPage(const QString &package, const QList<VqTestZip::Entry> &entries)
{
    const QString path = m_fixture->filePath(package);
    if (!VqTestZip::writeZip(path, entries))
        return {};
    const std::shared_ptr<VqDocumentProxy> document = VqDocumentManager::instance()->importFile(QFile(path), QString());
    const std::shared_ptr<VqGraphicsScene> page = document ? VqSvgSubsetAdaptor::loadScene(document, 0) : nullptr;
    return page ? rendered(*page) : QImage();
}

VQ_TEST_CLASS(tst_VqPictureFileReferences)
#include "tst_VqPictureFileReferences.moc"
