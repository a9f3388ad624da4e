#pragma once
#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>

class VqDocumentProxy;

/// Reads and writes a document folder's metadata file, "metadata.rdf": RDF/XML
/// with Dublin Core elements and the document namespace's version, size and
/// update time, mapped to the keys VqSettings::document*Key. Thread-safe: each
/// call touches only its own file, record or map (load() runs on thread-pool
/// threads while the repository is scanned; persist() on the GUI thread or the
/// repository's writer thread over a copy of the record).
class VqMetadataDcSubsetAdaptor final
{
public:
    VqMetadataDcSubsetAdaptor() = delete;

    static const QString metadataFileName;       ///< "metadata.rdf"
    static const QString dcElementsNamespaceUri; ///< Dublin Core elements 1.1, prefix "dc"
    static const QString rdfSyntaxNamespaceUri;  ///< RDF syntax, the default namespace
    /// A longer metadata file is not read; the program's hold a few hundred bytes.
    static constexpr qint64 maximumFileBytes = qint64(16) << 20;

    /// Replaces the document's metadata file atomically, stamped with the
    /// current file version and the current UTC time as its update time. False
    /// with *errorMessage when the folder does not exist or the file cannot be
    /// written; the old file then stays whole.
    static bool persist(const std::shared_ptr<VqDocumentProxy> &document, QString *errorMessage = nullptr);

    /// The metadata of documentFolder's file. Missing values fall back:
    /// "Version" to "4.1", "UpdatedAt" to the creation date, "Size" to
    /// Board/DefaultPageSize with a warning; the old default size 1024x768 also
    /// reads as Board/DefaultPageSize. An unreadable size is left out with a
    /// warning. A missing file gives only the fallbacks, one that cannot be
    /// opened (not a regular file, longer than maximumFileBytes) an empty map
    /// with a warning; an XML error keeps what was read before it.
    static QHash<QString, QVariant> load(const QString &documentFolder);
};
