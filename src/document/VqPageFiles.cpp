#include "document/VqPageFiles.h"

#include "formats/VqSvgSubsetAdaptor.h"

#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqLog.h"
#include "foundation/VqXmlDocumentTypeGuard.h"

#include <QByteArray>
#include <QFileInfo>

#include <optional>

QString pageFileName(int pageIndex)
{
    // The page adaptor names the page files; a path without folder leaves the name.
    return QFileInfo(VqSvgSubsetAdaptor::pageFilePath(QString(), pageIndex)).fileName();
}

QDomDocument loadSvgDocument(const QString &path)
{
    if (!QFileInfo::exists(path))
        return {};
    QString error;
    const std::optional<QByteArray> bytes =
        VqFileSystemUtils::readBoundedFile(path, VqSvgSubsetAdaptor::maximumPageFileBytes, &error);
    if (!bytes) {
        qCDebug(lcDocument).noquote() << "Error reading" << path << "\nError:" << error;
        return {};
    }
    // Read in the encoding the page declares, as the page reader reads it.
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    if (VqXmlDocumentTypeGuard::allows(*bytes, &message)
        && document.setContent(*bytes, false, &message, &line, &column))
        return document;
    qCDebug(lcDocument).noquote() << "Error reading content of " << path << "\nError:" << message
                                  << "Line:" << line << "Column:" << column;
    return {};
}
