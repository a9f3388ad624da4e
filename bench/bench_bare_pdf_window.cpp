// The baseline of bench_pdf_first_page: a bare full-screen window that opens
// the PDF named by its second argument with poppler, as the program sets
// poppler up, draws page 1 fitted into the window, and then appends the line
// "first page painted" to the file named by its first argument.
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <GlobalParams.h>
#include <PDFDoc.h>
#include <SplashOutputDev.h>
#include <goo/GooString.h>
#include <splash/SplashBitmap.h>

#include <algorithm>
#include <memory>

namespace {
class PageWidget final : public QWidget
{
public:
    PageWidget(const QString &pdfPath, const QString &markerPath)
        : m_markerPath(markerPath)
    {
        globalParams = std::make_unique<GlobalParams>();
        m_document = std::make_unique<PDFDoc>(std::make_unique<GooString>(QFile::encodeName(pdfPath).toStdString()));
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), Qt::darkGray);
        if (!m_document->isOk() || m_document->getNumPages() < 1)
            return;
        const double scale = std::min(width() / m_document->getPageCropWidth(1),
                                      height() / m_document->getPageCropHeight(1));
        SplashColor white = {255, 255, 255};
        SplashOutputDev device(splashModeRGB8, 1, false, white, true);
        device.startDoc(m_document.get());
        m_document->displayPage(&device, 1, 72 * scale, 72 * scale, 0, false, true, false);
        const SplashBitmap *bitmap = device.getBitmap();
        const QImage page(bitmap->getDataPtr(), bitmap->getWidth(), bitmap->getHeight(), bitmap->getRowSize(),
                          QImage::Format_RGB888);
        painter.drawImage((width() - page.width()) / 2, (height() - page.height()) / 2, page);
        if (!m_marked) {
            m_marked = true;
            QFile marker(m_markerPath);
            if (marker.open(QIODevice::WriteOnly | QIODevice::Append))
                marker.write("first page painted\n");
        }
    }

private:
    QString m_markerPath;
    std::unique_ptr<PDFDoc> m_document;
    bool m_marked = false;
};
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    QMainWindow window;
    window.setCentralWidget(new PageWidget(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[1])));
    window.showFullScreen();
    return app.exec();
}
