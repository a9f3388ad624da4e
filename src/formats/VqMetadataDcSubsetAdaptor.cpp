#include "VqMetadataDcSubsetAdaptor.h"

#include "VqDocumentProxy.h"

const QString VqMetadataDcSubsetAdaptor::metadataFileName = QStringLiteral("metadata.rdf");
const QString VqMetadataDcSubsetAdaptor::dcElementsNamespaceUri = QStringLiteral("http://purl.org/dc/elements/1.1/");
const QString VqMetadataDcSubsetAdaptor::rdfSyntaxNamespaceUri =
    QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#");

bool VqMetadataDcSubsetAdaptor::persist(const std::shared_ptr<VqDocumentProxy> &document, QString *errorMessage)
{
    Q_UNUSED(document)
    Q_UNUSED(errorMessage)
    // to be implemented
    return false;
}

QHash<QString, QVariant> VqMetadataDcSubsetAdaptor::load(const QString &documentFolder)
{
    Q_UNUSED(documentFolder)
    // to be implemented
    return {};
}
