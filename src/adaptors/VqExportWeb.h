#pragma once
#include "adaptors/VqExportAdaptor.h"

/// Copies a document's folder, with a page player "index.html", into a folder
/// the user chooses, and opens the player in the browser.
class VqExportWeb final : public VqExportAdaptor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqExportWeb)
public:
    explicit VqExportWeb(QObject *parent = nullptr);
    ~VqExportWeb() override;

    QString exportName() const override;
    /// The target is a new folder named after the document, inside the chosen
    /// one; a name that is empty, "." or ".." is refused.
    void persist(const std::shared_ptr<VqDocumentProxy> &document) override;

private:
    /// Copies the document and the player to target; false when anything failed.
    static bool copyDocumentTo(const std::shared_ptr<VqDocumentProxy> &document, const QString &target);
};
