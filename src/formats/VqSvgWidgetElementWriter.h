#pragma once
#include <QString>
#include <QUrl>

class QXmlStreamWriter;
class VqAbstractWidgetItem;
class VqSvgItemWriter;

/// Writes web widgets as "foreignObject" elements: the package's name in the
/// document's "widgets" folder, the common item attributes, the frozen state,
/// an "iframe" that shows the start page in an ordinary SVG viewer, then the
/// preferences and data-store entries. A widget whose package still lies
/// outside the document is first copied into "widgets/{uuid}.<suffix>"
/// (links are not followed) and its snapshot saved; a failed copy keeps the
/// widget's old package, with a warning. May run on the repository's writer
/// thread.
class VqSvgWidgetElementWriter final
{
public:
    /// All not owned, outliving this. documentFolder: the document's persistence path.
    VqSvgWidgetElementWriter(QXmlStreamWriter &xml, VqSvgItemWriter &itemWriter, const QString &documentFolder);

    void writeWidgetElement(VqAbstractWidgetItem *widget);
    /// Both forward to writeWidgetElement().
    void writeAppleWidgetElement(VqAbstractWidgetItem *widget);
    void writeW3CWidgetElement(VqAbstractWidgetItem *widget);

private:
    /// The URL of the package inside the document after copying it there when
    /// missing; url itself when the copy fails.
    QUrl packageInDocument(VqAbstractWidgetItem *widget, const QUrl &url) const;
    void writeIframe(const VqAbstractWidgetItem *widget, const QUrl &url);
    void writeEntries(const QString &elementName, const QMap<QString, QString> &entries);

    QXmlStreamWriter &m_xml;
    VqSvgItemWriter &m_itemWriter;
    QString m_documentFolder;
};
