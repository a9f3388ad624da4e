#include "document/VqPageFiles.h"

#include "formats/VqSvgSubsetAdaptor.h"

#include "foundation/VqLog.h"
#include "foundation/VqXmlDocumentTypeGuard.h"

#include <QFile>
#include <QFileInfo>

QString pageFileName(int pageIndex)
{
    // The page adaptor names the page files; a path without folder leaves the name.
    return QFileInfo(VqSvgSubsetAdaptor::pageFilePath(QString(), pageIndex)).fileName();
}

QDomDocument loadSvgDocument(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcDocument).noquote() << "Error reading" << path << "\nError:" << file.errorString();
        return {};
    }
    const QString text = QString::fromUtf8(file.readAll());
    QDomDocument document;
    QString message = VqXmlDocumentTypeGuard::refusal();
    int line = 0;
    int column = 0;
    if (VqXmlDocumentTypeGuard::allows(text) && document.setContent(text, false, &message, &line, &column))
        return document;
    qCDebug(lcDocument).noquote() << "Error reading content of " << path << "\nError:" << message
                                  << "Line:" << line << "Column:" << column;
    return {};
}
