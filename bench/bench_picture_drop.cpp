// Times dropping a 4000 x 3000 PNG file on the board until its picture is on
// the page and its file written in the document, against the bare work: a
// QImageReader decoding the file into a QGraphicsPixmapItem of a
// QGraphicsScene and a QSaveFile write of the same bytes. The drop must stay
// within 1.5 times the bare work.
//
// Run it with its own settings folders: tests/isolated build/bench/bench_picture_drop
#include "bench/VqBenchSupport.h"

#include "board/VqBoardController.h"

#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"
#include "scene/VqItemFiles.h"

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QFileInfo>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>
#include <memory>

namespace {

constexpr int runs = 15;
constexpr double allowedRatio = 1.5;

// A picture with detail, so that PNG compression has work to do.
QImage landscape()
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb((x * 7 + y) & 0xff, (y * 3) & 0xff, ((x ^ y) * 5) & 0xff);
    }
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    const std::unique_ptr<QApplication> app = VqBenchSupport::application(argc, argv);

    QTemporaryDir sources;
    const QString picturePath = sources.filePath(QStringLiteral("landscape.png"));
    if (!landscape().save(picturePath))
        qFatal("cannot write %s", qPrintable(picturePath));
    const QString barePath = sources.filePath(QStringLiteral("copy.png"));

    QGraphicsScene bareScene;
    const auto bareDrop = [&] {
        // The file is read once, as the board does, for the picture and its copy.
        QByteArray bytes = VqBenchSupport::readFile(picturePath);
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        bareScene.addItem(new QGraphicsPixmapItem(QPixmap::fromImage(reader.read())));
        QSaveFile copy(barePath);
        if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) < 0 || !copy.commit())
            qFatal("cannot write %s", qPrintable(barePath));
    };
    const double bareMs = VqBenchSupport::medianMs(runs, bareDrop, [&] { bareScene.clear(); });

    VqBenchSupport::PageDocument document;
    const std::shared_ptr<VqGraphicsScene> page = VqGraphicsScene::create(document.document, false);
    VqBoardController board;
    board.setDocument(document.document);
    board.setActiveScene(page);
    VqGraphicsPixmapItem *dropped = nullptr;
    const double dropMs = VqBenchSupport::medianMs(
        runs,
        [&] {
            board.downloadURL(QUrl::fromLocalFile(picturePath));
            const QList<QGraphicsItem *> items = page->items();
            for (QGraphicsItem *item : items) {
                if (item->type() == VqItemType::Pixmap)
                    dropped = static_cast<VqGraphicsPixmapItem *>(item);
            }
            if (!dropped || !QFileInfo::exists(VqItemFiles::imageFilePath(document.folder.path(), dropped->uuid(),
                                                                          QStringLiteral("png"))))
                qFatal("the dropped picture is not on the page with its file");
        },
        [&] {
            page->removeItem(dropped);
            page->deleteItem(dropped);
            dropped = nullptr;
        });

    const double ratio = dropMs / bareMs;
    const bool pass = ratio <= allowedRatio;
    std::printf("Dropping a 4000 x 3000 PNG file, median of %d:\n", runs);
    std::printf("  QImageReader + QSaveFile %8.1f ms\n", bareMs);
    std::printf("  board drop               %8.1f ms  %.2fx  %s\n", dropMs, ratio, pass ? "PASS" : "FAIL");
    return pass ? 0 : 1;
}
