#pragma once
#include <QDomDocument>
#include <QDomElement>
#include <QHash>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTransform>

#include <memory>
#include <vector>

class QSizeF;
class QXmlStreamWriter;

/// Turns one document folder (its page files and metadata.rdf) into the
/// files of an IWB package inside a destination folder: content.xml and the
/// media folders "images", "video" and "audio". Construct, check isValid(),
/// run parse() once, then read conversionMessages() and lastError().
class VqCFFExportConverter final
{
public:
    VqCFFExportConverter(const QString &contentFolder, const QString &destinationFolder);
    ~VqCFFExportConverter();
    Q_DISABLE_COPY_MOVE(VqCFFExportConverter)

    /// Whether the content folder exists and nothing failed yet.
    bool isValid();
    /// Writes content.xml and the media files; false when the document cannot
    /// be converted (lastError() tells why). Items that cannot be converted are
    /// left out without failing the whole.
    bool parse();
    /// "NoError", or the code of the last failure.
    QString lastError() const;
    /// Messages for the user, such as content the format cannot carry.
    QStringList conversionMessages() const;
    void addConversionMessage(const QString &message);

    /// The SVG rotation in degrees, in [-90, 270), of an affine transform.
    static double rotationAngle(const QTransform &transform);
    /// "x y width height" read as integers; null unless width and height are
    /// above 0, and null with a warning when a number passes a million.
    static QRect viewBoxFromText(const QString &text);
    /// "<width>x<height>"; the invalid size unless both are integers other than 0.
    static QSize svgSizeFromText(const QString &text);

private:
    /// Page items by order key; among equal keys the one added last comes first.
    using PageElementMap = QMultiMap<int, QDomElement>;

    bool validateData();
    QString contentFilePath() const;
    void writeDefaultNamespaces();
    bool parseMetadata();
    bool parseContent();
    /// The converted pages in order, each with its number as "id"; none when a page cannot be converted.
    QList<QDomElement> buildPageset(const QStringList &pageFileNames);
    /// The view box of the page file's root "svg" element; null without one.
    QRect pageViewBox(const QString &pageFileName) const;
    QDomElement parsePage(const QString &pageFileName);
    QDomElement convertPageSvg(const QDomElement &pageSvg);
    void writeDomNode(const QDomNode &node);
    bool writeExtendedIwbSection();

    // Elements
    QDomElement createSvgElement(const QString &localName);
    QDomElement createIwbElement(const QString &localName);
    bool convertPageBackground(const QDomElement &pageSvg, PageElementMap &resultModel);
    QDomElement convertGroupsSection(const QDomElement &groups);
    bool parseSvgSectionGroup(const QDomElement &pageElement, PageElementMap &resultModel);
    bool parseSvgSectionImage(const QDomElement &pageElement, PageElementMap &resultModel);
    bool parseSvgSectionVideo(const QDomElement &pageElement, PageElementMap &resultModel);
    bool parseSvgSectionAudio(const QDomElement &pageElement, PageElementMap &resultModel);
    bool parseSvgSectionForeignObject(const QDomElement &pageElement, PageElementMap &resultModel);
    bool parseSvgSectionPolygon(const QDomElement &pageElement, PageElementMap &resultModel);
    bool parseSvgSectionPolyline(const QDomElement &pageElement, PageElementMap &resultModel);
    bool parseSvgSectionLine(const QDomElement &pageElement, PageElementMap &resultModel);
    bool parseSvgSectionStroke(const QDomElement &pageElement, PageElementMap &resultModel, bool isPolygon,
                               const char *startLine, const char *errorCode);
    void addToPageElementMap(const QDomElement &element, PageElementMap &resultModel, int key);
    void addExtendedIwbElement(const QDomElement &entry);
    static bool holdsAttributes(const QDomElement &entry);

    // Attributes
    bool convertAttributes(const QDomElement &pageElement, QDomElement &iwbEntry, QDomElement &svgElement);
    bool convertAttribute(const QString &name, const QString &value, const QDomElement &pageElement,
                          QDomElement &iwbEntry, QDomElement &svgElement);
    static QString iwbAttributeName(const QString &name);
    static QString iwbAttributeValue(const QString &value);
    static bool isIwbExtensionAttribute(const QString &name);
    static bool isSpecialAttribute(const QString &name);
    bool isAttributeAllowed(const QString &elementName, const QString &attributeName) const;
    static QString iwbElementName(const QDomElement &pageElement);
    static int elementZValue(const QDomElement &pageElement);
    static QTransform transformFromElement(const QDomElement &pageElement);
    static void convertTransform(const QDomElement &pageElement, QDomElement &svgElement);
    void uniteViewBox(const QRect &rect);
    static QString rectToIwbAttribute(const QRect &rect);

    // Media
    bool copyMediaContent(const QDomElement &pageElement, QDomElement &svgElement);
    static QString packageMediaFolder(const QString &elementName);
    static QString packageFileExtension(const QString &extension);
    static QString fileExtension(const QString &path);
    static QString sourceMediaFolder(const QString &reference);
    static QString sourceFileName(const QString &reference);
    static bool isFormatSupported(const QString &extension);
    static bool isSvgFormat(const QString &extension);
    /// wantedSize in whole pixels, shrunk with its proportions kept (and a
    /// warning) until no side passes the bound; empty below one pixel and for
    /// an endless size.
    static QSize drawnPixelSize(const QSizeF &wantedSize, const QString &svgPath);
    static bool renderSvgToPng(const QString &svgPath, const QString &pngPath, const QTransform &transform,
                               const QSize &size);
    bool makePackageFolder(const QString &folder) const;

    // Text
    bool parseSvgSectionText(const QDomElement &pageElement, PageElementMap &resultModel);
    void convertTextBody(const QDomElement &body, QDomElement &textarea);
    static QDomNode firstTextNode(const QDomElement &element);
    static QDomElement findElementByTagName(const QDomNode &node, const QString &name);

    QStringList m_messages;
    std::unique_ptr<QDomDocument> m_domDocument;  // metadata.rdf, then each page file in turn
    std::unique_ptr<QXmlStreamWriter> m_xmlWriter;
    QSize m_svgSize{-1, -1};
    QRect m_viewBox;
    QString m_contentFolder;
    QString m_destinationFolder;
    std::unique_ptr<QDomDocument> m_resultDocument; // owns every element built for the package
    QList<QDomElement> m_extendedElements;
    // The package ids of the pieces of each stroke group of the page being read,
    // by the group's "{uuid}": the page's groups name a stroke by its group.
    QHash<QString, QStringList> m_strokePieceIds;
    QString m_errorCode;
    // The converters of the pages, which own what was made of them until it is written.
    std::vector<std::unique_ptr<VqCFFExportConverter>> m_pageConverters;
};
