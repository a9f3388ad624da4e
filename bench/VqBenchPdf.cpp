#include "VqBenchPdf.h"

#include "support/VqTestPdf.h"

#include "adaptors/VqDocumentManager.h"

#include "pdf/PDFRenderer.h"
#include "pdf/XPDFRenderer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLatin1String>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace VqBenchPdf {

QString namedPdf(const QString &argument, const QTemporaryDir &folder, int pageCount)
{
    const QString path = folder.filePath(argument + QStringLiteral(".pdf"));
    if (argument == QLatin1String("book"))
        return VqTestPdf::writeBookPdf(path, pageCount) ? path : QString();
    if (argument == QLatin1String("pictures"))
        return VqTestPdf::writePicturePdf(path, pageCount) ? path : QString();
    return QFileInfo(argument).isFile() ? QFileInfo(argument).absoluteFilePath() : QString();
}


bool renderersBusy()
{
    for (const QPointer<PDFRenderer> &renderer : PDFRenderer::registry()) {
        const auto *poppler = qobject_cast<const XPDFRenderer *>(renderer.data());
        if (poppler && poppler->cacheThread()->isRunning())
            return true;
    }
    return false;
}

bool settle(int quietMs)
{
    constexpr qint64 timeoutMs = 120000;
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer quiet;
    quiet.start();
    QEventLoop loop;
    QTimer check;
    check.setInterval(2);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (renderersBusy() || VqDocumentManager::instance()->isImporting())
            quiet.restart();
        if (quiet.elapsed() >= quietMs || clock.elapsed() > timeoutMs)
            loop.quit();
    });
    check.start();
    loop.exec();
    return quiet.elapsed() >= quietMs;
}

} // namespace VqBenchPdf
