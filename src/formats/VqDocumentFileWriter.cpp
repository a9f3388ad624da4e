/*
 * Both functions ignore their arguments, return false and leave errorMessage as it was, so a
 * caller takes its failure branch and finds no text from here in the message.
 */
#include "VqDocumentFileWriter.h"

bool VqDocumentFileWriter::write(const QString &path, const QByteArray &bytes, QString *errorMessage)
{
    Q_UNUSED(path)
    Q_UNUSED(bytes)
    Q_UNUSED(errorMessage)
    // to be implemented
    return false;
}

bool VqDocumentFileWriter::rewrite(const QString &path,
                                   const std::function<std::optional<QByteArray>(const QByteArray &content)> &edit,
                                   QString *errorMessage)
{
    Q_UNUSED(path)
    Q_UNUSED(edit)
    Q_UNUSED(errorMessage)
    // to be implemented
    return false;
}
