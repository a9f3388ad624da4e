#pragma once
#include <QString>

#include <memory>

class QXmlStreamReader;
class VqAbstractWidgetItem;
class VqDocumentProxy;
class VqGraphicsScene;
class VqSvgAttributeSource;
class VqSvgItemReader;

/// Reads the widget "foreignObject" elements of a page file and the
/// "preference" and "datastoreEntry" elements that follow them. A widget's
/// "src" must name a package "widgets/<name>.wgt" or ".wdgt" inside the
/// document (older files' absolute and drive-letter paths are read from the
/// document's "widgets" folder by their last segment); anything else is
/// refused with a warning and gives no widget, so the page writer only ever
/// copies packages the user added. The snapshot is named by the element's
/// "uuid" read as a UUID; a null one gives no snapshot.
class VqSvgWidgetElementReader final
{
public:
    /// All not owned, outliving this. document may be null.
    VqSvgWidgetElementReader(const QXmlStreamReader &xml, const VqSvgAttributeSource &attributes,
                             const VqSvgItemReader &itemReader, std::shared_ptr<VqDocumentProxy> document,
                             const QString &documentFolder);

    /// A new Apple widget for the current element; null when its "src" is
    /// refused or VqWidgetItemFactory makes none.
    VqAbstractWidgetItem *readAppleWidgetElement() const;
    /// A new W3C widget, its web view detached, with its snapshot (frozen as
    /// the element says) when the snapshot file can be read; null when its
    /// "src" is refused or VqWidgetItemFactory makes none.
    VqAbstractWidgetItem *readW3CWidgetElement() const;
    /// Reads the current widget element by its "src" and places the widget on
    /// page, selectable, sized and shown; it becomes the current widget. A W3C
    /// widget the document marks incompatible shows a grey placeholder naming
    /// it, frozen, neither freezable nor usable as a tool.
    void readWidgetElement(VqGraphicsScene &page);
    /// A "preference" or "datastoreEntry" element for the current widget;
    /// ignored without one.
    void readWidgetChild() const;
    /// No current widget from now on (a PDF page element gave an item).
    void forgetCurrentWidget();

private:
    /// The package path inside the document that the element's "src" names, or "".
    QString packagePath() const;
    void showIncompatible(VqAbstractWidgetItem *widget) const;

    const QXmlStreamReader &m_xml;
    const VqSvgAttributeSource &m_attributes;
    const VqSvgItemReader &m_itemReader;
    std::shared_ptr<VqDocumentProxy> m_document;
    QString m_documentFolder;
    VqAbstractWidgetItem *m_currentWidget = nullptr; // on the page being read
};
