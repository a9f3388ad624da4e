#pragma once
#include <QString>
#include <QTemporaryDir>

#include <memory>

class VqDocumentProxy;
class VqGraphicsScene;

/// A document whose folder is a fresh temporary folder, for tests that let
/// pages write their files. The folder and everything in it go with the
/// fixture; check isValid() before use.
class VqTemporaryDocument final
{
public:
    VqTemporaryDocument();
    Q_DISABLE_COPY_MOVE(VqTemporaryDocument)

    /// Whether the folder could be made.
    bool isValid() const;
    /// The document folder.
    QString path() const;
    /// The path of name inside the document folder.
    QString filePath(const QString &name) const;
    const std::shared_ptr<VqDocumentProxy> &proxy() const;
    /// A new page of the document that records undo steps when undoEnabled.
    std::shared_ptr<VqGraphicsScene> newPage(bool undoEnabled = true) const;

private:
    QTemporaryDir m_folder;
    std::shared_ptr<VqDocumentProxy> m_document;
};
