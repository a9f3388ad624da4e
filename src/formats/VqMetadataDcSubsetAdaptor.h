#pragma once
#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>

class VqDocumentProxy;

/// The document metadata file "metadata.rdf" of a document folder: RDF/XML
/// with the Dublin Core elements title ("Lesson"), type ("Subject"), date
/// ("date"), format ("image/svg+xml") and identifier ("ID"), and the document
/// namespace's version, size ("WxH") and updated-at (keys: VqSettings::document*Key).
/// Static functions only. load() may run on thread-pool threads while the
/// repository is scanned; persist() on the GUI thread or the repository's
/// writer thread over a deep copy of the record. Each touches only its file,
/// its record or its own map (and reads Board/DefaultPageSize through the
/// settings' locked cache).
class VqMetadataDcSubsetAdaptor final
{
public:
    VqMetadataDcSubsetAdaptor() = delete;

    static const QString metadataFileName;       ///< "metadata.rdf"
    static const QString dcElementsNamespaceUri; ///< Dublin Core elements 1.1, prefix "dc"
    static const QString rdfSyntaxNamespaceUri;  ///< RDF syntax, the default namespace

    /// Writes the document's metadata file atomically (VqDocumentFileWriter):
    /// RDF > Description ("about" = "ID") > title, type, date, format,
    /// identifier, version (always VqSettings::currentFileVersion), size (the
    /// document's defaultDocumentSize()), updated-at (the current UTC time,
    /// VqTextUtils::utcIsoDateTime; not the record's value). A key the record
    /// lacks is an empty element. Logs "Persisting document metadata; path is"
    /// with the path at info level. False with *errorMessage when the folder
    /// does not exist (nothing written, nothing logged) or the file cannot be
    /// written (critical "cannot open <path> for writing ..."; the old file whole).
    static bool persist(const std::shared_ptr<VqDocumentProxy> &document, QString *errorMessage = nullptr);

    /// The metadata read from documentFolder's file: "Lesson", "Subject", "ID"
    /// and "date" from the elements of those local names in any namespace;
    /// "Version" from the document namespace's "version" (else "4.1");
    /// "UpdatedAt" from its "updated-at" (else the "date" text); "Size" (a
    /// QSize) from its "size": "1024x768" reads as Board/DefaultPageSize, a text
    /// without two positive whole numbers around "x" is ignored with the warning
    /// "Invalid document size:" and the text (no "Size" then). No "size" element
    /// or no file: "Size" = Board/DefaultPageSize with the warning "Document size
    /// not found, using default view size" and the size. No file: "date" and
    /// "UpdatedAt" empty, nothing else but "Size". A file that cannot be opened:
    /// the warning "Cannot open file <path> for reading ..." and an empty map.
    /// An XML error: the warning "error parsing metadata.rdf file " and the
    /// error; what was read before it stays. Any thread.
    static QHash<QString, QVariant> load(const QString &documentFolder);
};
