#include "document/VqPageFiles.h"

#include "foundation/VqLog.h"

#include <QFile>

QDomDocument loadSvgDocument(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcDocument).noquote() << "Error reading" << path << "\nError:" << file.errorString();
        return {};
    }
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    if (document.setContent(QString::fromUtf8(file.readAll()), false, &message, &line, &column))
        return document;
    qCDebug(lcDocument).noquote() << "Error reading content of " << path << "\nError:" << message
                                  << "Line:" << line << "Column:" << column;
    return {};
}
