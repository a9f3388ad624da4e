/*
 * Provides the input for PDF timing and tells when background work has come to rest. A generated
 * PDF is kept under its kind and page count, so a later call with the same folder finds it and
 * skips the writing. settle() asks renderersBusy() and the document manager from a timer inside a
 * local event loop, so the work it waits for can go on meanwhile.
 */
#include "bench/VqBenchPdf.h"

#include "support/VqTestPdf.h"

#include "adaptors/VqDocumentManager.h"

#include "pdf/PDFRenderer.h"
#include "pdf/XPDFRenderer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLatin1String>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace VqBenchPdf {

QString namedPdf(const QString &argument, const QString &folder, int pageCount)
{
    const bool book = argument == QLatin1String("book");
    if (!book && argument != QLatin1String("pictures"))
        return QFileInfo(argument).isFile() ? QFileInfo(argument).absoluteFilePath() : QString();
    const QString path = folder + QStringLiteral("/%1-%2.pdf").arg(argument).arg(pageCount);
    if (QFileInfo(path).isFile())
        return path;
    // Renamed once whole: a run stopped while writing leaves no PDF to be used again.
    const QString partial = path + QStringLiteral(".part");
    const bool written = QDir().mkpath(folder)
                      && (book ? VqTestPdf::writeBookPdf(partial, pageCount)
                               : VqTestPdf::writePicturePdf(partial, pageCount))
                      && QFile::rename(partial, path);
    return written ? path : QString();
}


bool renderersBusy()
{
    for (const QPointer<PDFRenderer> &renderer : PDFRenderer::registry()) {
        // Null both for a renderer already destroyed and for one of another class; neither counts
        // as busy.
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
        // With quietMs 50, work last seen at 300 ms ends the wait at the first tick from 350 ms
        // on; the second test ends it when work never pauses.
        if (quiet.elapsed() >= quietMs || clock.elapsed() > timeoutMs)
            loop.quit();
    });
    check.start();
    loop.exec();
    return quiet.elapsed() >= quietMs;
}

} // namespace VqBenchPdf
