#pragma once
#include <QObject>

#include <memory>

class VqDocumentProxy;

/// Something that has a selected document (the board controller is one).
class VqDocumentContainer : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDocumentContainer)
public:
    explicit VqDocumentContainer(QObject *parent = nullptr);
    ~VqDocumentContainer() override;

    /// Empty when none is selected.
    std::shared_ptr<VqDocumentProxy> selectedDocument() const;
    void setSelectedDocument(const std::shared_ptr<VqDocumentProxy> &document);

private:
    std::shared_ptr<VqDocumentProxy> m_selectedDocument;
};
