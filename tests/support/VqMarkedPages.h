#pragma once
#include <QList>
#include <QSize>

#include <memory>

class VqDocumentProxy;

/// Pages told apart by their width: the page marked n is markerWidth + n wide,
/// so a page file shows which page it holds whatever order the files took.
namespace VqMarkedPages {
constexpr int markerWidth = 1000;
/// The nominal size of the page marked marker.
QSize pageSize(int marker);
/// The marker of each page file of document, in file order; -1 for an unreadable one.
QList<int> pagesOnDisk(const std::shared_ptr<VqDocumentProxy> &document);
} // namespace VqMarkedPages
