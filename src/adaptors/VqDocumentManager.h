#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QFile;
class VqDocumentProxy;

/// The registry of import and export adaptors, through which files become
/// documents or pages of documents. Created on first use as a child of the
/// application object. No import adaptor is registered yet, so every import
/// finds none and brings nothing.
class VqDocumentManager final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDocumentManager)
public:
    static VqDocumentManager *instance();
    ~VqDocumentManager() override;

    /// A new document of group (empty: the default) made from file; empty when
    /// no adaptor takes the file or the import fails (shown to the user by the adaptor).
    std::shared_ptr<VqDocumentProxy> importFile(const QFile &file, const QString &group);
    /// Imports each file into document, appending pages; the number of files added.
    int addFilesToDocument(const std::shared_ptr<VqDocumentProxy> &document, const QStringList &files);

private:
    explicit VqDocumentManager(QObject *parent);
};
