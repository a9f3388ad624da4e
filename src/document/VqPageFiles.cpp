#include "document/VqPageFiles.h"

#include "formats/VqSvgSubsetAdaptor.h"

#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqLog.h"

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
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    if (document.setContent(QString::fromUtf8(*bytes), false, &message, &line, &column))
        return document;
    qCDebug(lcDocument).noquote() << "Error reading content of " << path << "\nError:" << message
                                  << "Line:" << line << "Column:" << column;
    return {};
}
