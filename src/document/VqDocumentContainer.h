#pragma once
#include <QList>
#include <QObject>

#include <memory>

class VqDocumentProxy;

// documentSet() crosses queued connections too: its argument type must be whole to moc.
Q_MOC_INCLUDE("formats/VqDocumentProxy.h")

/// The base of the controllers that work on one document, the selected one
/// (the board controller and the documents-mode controller). Its page
/// operations act on the selected document's VqDocument companion and do
/// nothing while none is selected. GUI thread.
class VqDocumentContainer : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDocumentContainer)
public:
    explicit VqDocumentContainer(QObject *parent = nullptr);
    ~VqDocumentContainer() override;

    /// Empty when none is selected.
    std::shared_ptr<VqDocumentProxy> selectedDocument() const;
    /// Selects document and emits documentSet() when it is another record
    /// (the same folder in another record counts as another) or forceReload.
    void setDocument(const std::shared_ptr<VqDocumentProxy> &document, bool forceReload = false);
    /// Selects document without telling anyone.
    void storeSelectedDocument(const std::shared_ptr<VqDocumentProxy> &document);

    /// The page number users see for a page index, and back.
    static int pageFromSceneIndex(int sceneIndex);
    static int sceneIndexFromPage(int page);

    void duplicatePage(int index);
    /// Asks the user, then deletes the pages; whether they were deleted.
    bool deletePages(const QList<int> &indexes);
    /// A new empty page at index, recording undo steps.
    void addPage(int index);

public Q_SLOTS:
    /// Moves page source of proxy to target (a thumbnail dropped elsewhere),
    /// selects its thumbnail and writes the metadata at once.
    void moveSceneToIndex(std::shared_ptr<VqDocumentProxy> proxy, int source, int target);

Q_SIGNALS:
    void documentSet(std::shared_ptr<VqDocumentProxy> document);

private:
    std::shared_ptr<VqDocumentProxy> m_selectedDocument;
};
