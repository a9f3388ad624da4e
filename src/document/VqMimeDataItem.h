#pragma once
#include <memory>

class VqDocumentProxy;

/// One dragged page: its document and its index there (from 0). Copied by value.
class VqMimeDataItem
{
public:
    VqMimeDataItem(std::shared_ptr<VqDocumentProxy> document, int sceneIndex);
    VqMimeDataItem(const VqMimeDataItem &other);
    VqMimeDataItem &operator=(const VqMimeDataItem &other);
    virtual ~VqMimeDataItem();

    std::shared_ptr<VqDocumentProxy> document() const;
    int sceneIndex() const;

private:
    std::shared_ptr<VqDocumentProxy> m_document;
    int m_sceneIndex;
};
