#pragma once

#include "interchange/VqIwbContentParts.h"

#include "adaptors/VqEventLoopTurns.h"

#include "scene/VqGraphicsScene.h"
#include "scene/VqPicture.h"
#include "scene/VqPictureBudget.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTransform>
#include <QUuid>

#include <memory>
#include <optional>

class QDomDocument;
class QDomElement;
class QDomNode;
class QGraphicsItem;
class QIODevice;
class QPainter;
class QSvgGenerator;
class QTextBlockFormat;
class QTextCharFormat;
class QTextCursor;
class VqDocumentProxy;
class VqGraphicsGroupContainerItem;
class VqGraphicsPixmapItem;
class VqGraphicsStroke;
class VqImportedPageWriter;
class VqPagePictures;

/// Turns the "content.xml" of an unpacked IWB package, and the media files it
/// names inside its folder, into pages appended to a document, and writes them
/// with their thumbnails. Positions in IWB units are mapped onto the page by
/// the package's view box. Outside input: a media reference that leaves the
/// content folder counts as a missing file, and an element with a coordinate
/// that is not finite or beyond ±1e7, or a needed size of 0 or less, is
/// skipped with a warning. GUI thread, the event loop turning while it works:
/// the content is parsed part by part on a thread of its own while the pages
/// are built, and the page files and thumbnails are written on worker threads.
/// Scratch files live in a private temporary folder that goes with the converter.
class VqCFFImportReader final
{
public:
    /// A longer content file is not read.
    static constexpr qint64 maximumContentBytes = qint64(1) << 30;

    /// True when at least one page was made and written into document's folder.
    /// Media references resolve inside packageFolder; with none ("": content
    /// outside a package) the elements that need a file are left out, and
    /// *mediaLeftOut (when given) tells whether any was. A content file that
    /// is not a regular file or holds more than maximumContentBytes is not read.
    static bool convertContentFile(const QString &contentPath, const QString &packageFolder,
                                   const std::shared_ptr<VqDocumentProxy> &document, bool *mediaLeftOut = nullptr);

    /// Starts parsing device, which must outlive this; media references
    /// resolve inside packageFolder ("": none).
    VqCFFImportReader(const std::shared_ptr<VqDocumentProxy> &document, QIODevice *device,
                      const QString &packageFolder);
    ~VqCFFImportReader();
    Q_DISABLE_COPY_MOVE(VqCFFImportReader)

    bool convert();

    /// The colour of an IWB colour text: "rgb(r,g,b)" with numbers or
    /// percentages, else whatever QColor reads; invalid otherwise.
    static QColor readColor(const QString &text);
    /// The translation of an IWB transform text; a rotation in it is given to
    /// item (when not null), other functions are ignored.
    static QTransform readTransform(const QString &text, QGraphicsItem *item);

private:
    /// What a transform text asks: its rotations in their order, each about
    /// the item's origin or a point, and the sum of its translations.
    struct TransformSteps
    {
        struct Rotation
        {
            qreal angle = 0;
            std::optional<QPointF> centre;
        };
        QList<Rotation> rotations;
        QTransform translation;
    };
    static TransformSteps transformSteps(const QString &text);
    /// readColor(text), read once for each text.
    QColor knownColor(const QString &text);
    /// transformSteps(text), read once for each text.
    TransformSteps knownTransform(const QString &text);
    /// Gives item (when not null) the steps' rotations; their translation.
    static QTransform appliedSteps(const TransformSteps &steps, QGraphicsItem *item);

    // Document walk
    bool readRoot();
    void checkMetaNamespace(const QDomElement &element);
    /// The next part of the content, of kind when given, the event loop
    /// turning while it is read; none at the end, or when the next is of another kind.
    std::optional<VqIwbContentParts::Part> takePart(std::optional<VqIwbContentParts::Kind> kind = std::nullopt);
    bool readSvgSection(const VqIwbContentParts::Part &section);
    bool readViewBox(const QString &text);
    /// Reads the pages that follow their svg section.
    bool readPageSet();
    /// Lets go of document, a read page's DOM, on a worker; document is left empty.
    void releaseOnWorker(QDomDocument &document);
    bool readPage(const QDomElement &element);
    /// Starts decoding the pictures page's image elements name, on workers: a
    /// PNG at the resolution the page's and the import's budgets grant, the
    /// others as conversions to PNG (convertPicturesAhead()).
    void startDecodingPictures(const QDomElement &page);
    void startPage();
    /// The writing, on a worker, of an item file a page of the import stores.
    QFuture<QString> itemFileWriting(const QString &folder, const QUuid &uuid, const QString &extension,
                                     const QByteArray &data);
    bool dispatchElement(const QDomElement &element);
    bool readSwitch(const QDomElement &element);
    /// Writes the pages not written yet and waits for all; false when a page file could not be written.
    bool writePages();

    // Pages, written as soon as nothing later in the content can change them
    /// A page made by this conversion, held until its files are written and
    /// nothing later in the content can change it.
    struct MadePage
    {
        std::shared_ptr<VqGraphicsScene> scene;
        int index = 0;
        QStringList ids; // of its items in m_itemsById
        QList<QUuid> pieceUuids; // of its stroke pieces
        QList<QFuture<QString>> itemFiles; // its pictures' files being written: why one was not, or ""
        bool queued = false; // handed to the writer
    };
    /// The ids and stroke pieces whose items the extension section may change.
    struct ExtensionReach
    {
        QSet<QString> ids;
        QSet<QUuid> pieceUuids;
    };
    void writeFinishedPages();
    /// Lets go of the pages the writer has told written.
    void releaseWrittenPages();
    bool isReached(const MadePage &page) const;
    /// Whether the page's item files are all done; one that could not be
    /// written is warned of and fails the conversion.
    bool hasItemFilesWritten(MadePage &page);
    /// Adds what entry, an entry of the extension section, may change to reach.
    static void addExtensionReach(const QDomElement &entry, ExtensionReach &reach);
    static void addGroupReach(const QDomElement &group, ExtensionReach &reach, int depth);

    // Groups and the extension section
    bool readSvgGroup(const QDomElement &element);
    bool readExtensionElement(const QDomElement &element);
    /// The group's members (for a nested group: the group, or its only member).
    QGraphicsItem *readExtensionGroup(const QDomElement &element, VqGraphicsScene **page, int depth);
    QGraphicsItem *findOnPages(const QUuid &uuid, VqGraphicsScene **page) const;

    // Element readers; false stops the rest of the page
    bool readAudioAnchor(const QDomElement &element);
    bool readEllipse(const QDomElement &element);
    bool readRect(const QDomElement &element);
    bool readPolygon(const QDomElement &element);
    bool readPolyline(const QDomElement &element);
    bool readPolyShape(const QDomElement &element, bool closed);
    bool readImage(const QDomElement &element);
    /// The picture item of the file at path ("": an empty picture); null when the page cannot store it.
    VqGraphicsPixmapItem *addPicture(const QString &path);
    /// The picture of the file at path as the page shows it, with the bytes to
    /// store of it (a picture not PNG as a PNG of it).
    VqPicture pictureAt(const QString &path);
    /// The conversion of the picture in the file at path (pictureFile()), on a worker.
    QFuture<VqGraphicsScene::DecodedPicture> pictureConversion(const QString &path);
    /// Starts converting the page's next pictures that are not PNG, a few ahead of their use.
    void convertPicturesAhead();
    bool readVideo(const QDomElement &element);
    bool readFlash(const QDomElement &element);
    bool readText(const QDomElement &element);
    bool readTextArea(const QDomElement &element);

    // Text helpers
    struct TextFormat;
    void readTextFormat(const QDomElement &element, TextFormat &format) const;
    void drawTextContent(const QDomElement &element, QPainter &painter, QPointF &cursor, qreal canvasWidth,
                         qreal &leading, QRectF &lastBox, TextFormat &format) const;
    void fillTextAreaContent(const QDomElement &element, QTextCursor &cursor, QTextBlockFormat &blockFormat,
                             QTextCharFormat &charFormat) const;
    static void readBlockFormat(const QDomElement &element, QTextBlockFormat &format);
    static void readCharFormat(const QDomElement &element, QTextCharFormat &format);

    // Shared steps of the element readers
    /// True, the element counted as left out, when the content came without a
    /// package and so has no media.
    bool leftOutWithoutPackage();
    /// contentFolder + "/" + href when that lies inside the content folder and
    /// exists; "" otherwise, after the debug line "can't load file".
    QString packageFile(const QString &href) const;
    /// A generator writing into m_renderedSvg, emptied first.
    std::unique_ptr<QSvgGenerator> newSvgGenerator(qreal width, qreal height);
    /// The SVG item of what newSvgGenerator() wrote; null, after a warning, when the page refuses it.
    QGraphicsItem *addRenderedSvg(const QDomElement &element);
    /// item; when null, a warning that the element was skipped.
    QGraphicsItem *storedOrSkipped(const QDomElement &element, QGraphicsItem *item) const;
    /// Notes that the element's id names an imported item.
    void recordId(const QDomElement &element);
    /// Resets item's transform and applies the element's "transform"; its translation.
    QTransform applyTransform(const QDomElement &element, QGraphicsItem *item);
    void placeItem(QGraphicsItem *item, qreal width, qreal height, qreal x, qreal y) const;
    /// The end of the readers of boxed elements: uuid recorded, transform
    /// applied, placed in box moved by the transform's translation, finished.
    void placeInBox(const QDomElement &element, QGraphicsItem *item, const QRectF &box);
    void rememberItemById(const QDomElement &element, QGraphicsItem *item);
    void addToOpenGroup(QGraphicsItem *item);
    /// The end every item reader shares: remembered, into the open group.
    void finishItem(const QDomElement &element, QGraphicsItem *item);
    /// The element's line in "content.xml".
    int lineOf(const QDomElement &element) const;
    bool skipMalformed(const QDomElement &element) const;
    double controlDpi() const;

    std::shared_ptr<VqDocumentProxy> m_document;
    QString m_contentFolder; // the package's folder; empty for content outside a package
    int m_mediaLeftOut = 0; // elements left out for want of a package
    QTemporaryDir m_scratch; // the flash wrappers
    QBuffer m_renderedSvg; // rendered in memory: one shape at a time, thousands per document
    std::shared_ptr<VqGraphicsScene> m_openPage;
    QList<MadePage> m_pages; // made by this conversion and held
    std::optional<ExtensionReach> m_extensionReach; // none until the whole content is run through
    ExtensionReach m_scannedReach; // filled by m_content's reading thread until it has run through the content
    QRectF m_sourceBox;
    QRectF m_centredSourceBox;
    double m_fitScale = 1.0;
    QPointF m_offset;
    VqGraphicsGroupContainerItem *m_openGroup = nullptr; // not owned
    std::unique_ptr<VqIwbContentParts> m_content;
    std::optional<VqIwbContentParts::Part> m_nextPart; // taken from m_content, not yet read
    int m_lineOffset = 0; // of the part being read
    QHash<QString, QGraphicsItem *> m_itemsById; // items belong to their pages
    QSet<QString> m_importedIds; // of the elements made into items, which the extension section may name
    QHash<QString, VqGraphicsStroke *> m_strokesByKey; // owned by their polygons
    QHash<QString, TransformSteps> m_transformsByText; // thousands of elements share a few texts
    QHash<QString, QColor> m_colorsByText; // likewise
    QDir m_flashFolder;
    VqEventLoopTurns m_turns; // between elements and pages: a large package takes seconds
    QThreadPool m_itemFileWriters; // the pages' picture files: many small files, each written safely
    QThreadPool m_domReleaser; // the read pages' DOMs
    QThreadPool m_pictureDecoders; // the page's pictures, decoded while its other items are made
    QHash<QString, QFuture<VqGraphicsScene::DecodedPicture>> m_decodedPictures; // by path, of the page being read
    QStringList m_picturesToConvert; // of the page being read, not PNG, not started yet
    QHash<QString, QByteArray> m_storedPictures; // the bytes stored of each picture, by path, of the page being read
    std::unique_ptr<VqPagePictures> m_pagePictures; // of the page being read
    VqPictureBudget m_importBudget{VqPictureBudget::importPixels};
    bool m_reducedPicturesTold = false;
    struct FirstItemFile
    {
        QString path;
        QFuture<QString> writing; // gives the error, "" once written
    };
    QHash<QByteArray, FirstItemFile> m_firstItemFiles; // by digest and extension of the bytes written
    std::unique_ptr<VqImportedPageWriter> m_writer;
    QList<int> m_writtenPages; // told written by m_writer, not let go yet
    bool m_pageWriteFailed = false;
};
