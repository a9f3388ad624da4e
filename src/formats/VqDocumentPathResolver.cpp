#include "VqDocumentPathResolver.h"

QString VqDocumentPathResolver::resolve(const QString &documentFolder, const QString &subFolder,
                                        const QString &reference)
{
    Q_UNUSED(documentFolder)
    Q_UNUSED(subFolder)
    Q_UNUSED(reference)
    // to be implemented
    return {};
}
