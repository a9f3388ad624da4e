#include "foundation/VqXmlDocumentTypeGuard.h"

#include "foundation/VqXmlProlog.h"

#include <QIODevice>
#include <QString>

bool VqXmlDocumentTypeGuard::allows(QByteArrayView document)
{
    return VqXmlProlog::read(document).subset() == VqXmlProlog::Subset::None;
}

bool VqXmlDocumentTypeGuard::allows(QStringView document)
{
    return VqXmlProlog::read(document).subset() == VqXmlProlog::Subset::None;
}

bool VqXmlDocumentTypeGuard::allows(QIODevice *device)
{
    return VqXmlProlog::read(device).subset() == VqXmlProlog::Subset::None;
}

QString VqXmlDocumentTypeGuard::refusal()
{
    return QStringLiteral("The document type declares an internal subset, which is not read.");
}
