#include "VqBenchPdf.h"

#include "support/VqTestPdf.h"

#include <QFileInfo>
#include <QLatin1String>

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

} // namespace VqBenchPdf
