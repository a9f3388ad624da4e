#pragma once
#include <QDomDocument>
#include <QDomElement>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QWaitCondition>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QIODevice;
class QThread;

/// Reads an IWB "content.xml" on threads of its own and hands it over part by
/// part, each part a DOM document of its own, so that no DOM of the whole
/// package is ever held and its pages are read while the next are parsed: the
/// children of the root element, each svg section's page set as a section of
/// its own followed by its pages, and a section without page set whole. A
/// part's DOM is what a DOM of the whole content would hold below the part's
/// element, line numbers included once lineOffset is added, but for entities
/// the content's document type declares. One thread runs through the whole
/// content ahead of the others, which parse the parts side by side and hand
/// them over in order, so the extension section (the root's group and element
/// children) is known early. A part nested deeper than any board nests is left
/// out with a warning, before any DOM of it. Memory stays within a few parts
/// of the content, whatever its size.
class VqIwbContentParts final
{
public:
    enum class Kind
    {
        RootChild, ///< a child of the root element other than an svg section
        SvgSection, ///< an svg section: with pageSet, its start tag alone; else whole
        Page, ///< a page of the last svg section's page set
    };
    struct Part
    {
        /// The part's element.
        QDomElement element() const { return document.documentElement().firstChildElement(); }

        Kind kind = Kind::RootChild;
        QDomDocument document;
        int lineOffset = 0; // added to a node's line number gives its line in the content
        bool pageSet = false; // an svg section whose first child element is a page set
    };
    /// Called on the reading thread with each entry of the extension section,
    /// in document order, all of them before isScanned(); the element is let go after.
    using EntryScanned = std::function<void(const QDomElement &entry)>;

    /// Starts reading content, "content.xml" open for reading, on a thread of
    /// its own: content must outlive this and be left alone meanwhile.
    VqIwbContentParts(QIODevice *content, EntryScanned entryScanned);
    ~VqIwbContentParts(); ///< stops the reading
    Q_DISABLE_COPY_MOVE(VqIwbContentParts)

    /// Whether the next part, or the end of the content, has been read.
    bool isNextReady();
    /// Blocks until isNextReady() or timeoutMs have passed.
    void waitForNext(int timeoutMs);
    /// The next part, waiting for it; none at the end of the content or at the
    /// first error, which hasError() tells of.
    std::optional<Part> takeNext();

    /// Whether the whole content has been run through, every entry of the
    /// extension section given to entryScanned.
    bool isScanned();

    /// After takeNext() gave none: whether the content is not well-formed, or could not be read.
    bool hasError() const;
    QString errorMessage() const;
    int errorLine() const;
    int errorColumn() const;

private:
    class Scanner;
    /// A part's text, ready for its DOM.
    struct Slice
    {
        Kind kind = Kind::RootChild;
        QString text; // the part's element inside a "part" element that declares the namespaces it uses
        int line = 1; // of the part's start
        bool pageSet = false;
        std::optional<Part> part; // an extension entry's, parsed when scanned
    };

    /// The part of slice; the parser's message, line and column when it does not parse.
    static std::optional<Part> parsed(const Slice &slice, QString *message, int *line, int *column);
    /// Runs on each parsing thread: takes the next slices, parses them into
    /// parts and queues those in the slices' order, while the queue has room.
    void parseSlices();
    /// The next waiting slices, at least one, m_mutex held.
    std::vector<Slice> takeSlices();
    /// Waits, lock held, until the part of slice number may be queued; false
    /// once stopped or finished.
    bool waitForTurn(QMutexLocker<QMutex> &lock, qsizetype number);
    /// Ends the parts, m_mutex held: error, when not empty, tells why.
    void finishLocked(const QString &error = QString(), int line = 0, int column = 0);
    /// Ends the parts at once: a worker failed for why.
    void fail(const QString &why);
    // The scanner's reports.
    /// Queues slice once there is room for it; false once stopped or finished.
    bool addSlice(Slice slice);
    /// The whole content is run through: error, when not empty, tells why it ends.
    void endScan(const QString &error = QString(), int line = 0, int column = 0);
    /// Keeps error, when not empty, unless an earlier one is kept; m_mutex held.
    void recordError(const QString &error, int line, int column);

    const EntryScanned m_entryScanned;
    mutable QMutex m_mutex;
    QWaitCondition m_sliceAdded; // with m_mutex
    QWaitCondition m_sliceTaken; // with m_mutex
    QWaitCondition m_partQueued; // with m_mutex
    QWaitCondition m_turnChanged; // with m_mutex: a part queued or taken
    std::deque<Slice> m_slices;
    qsizetype m_slicesText = 0; // the characters m_slices hold
    bool m_scanned = false;
    std::deque<Part> m_parts;
    qsizetype m_slicesTaken = 0; // by the parsing threads, numbered in order
    qsizetype m_partsQueued = 0; // ever: the number of the slice whose part is queued next
    bool m_finished = false;
    bool m_stopped = false;
    QString m_errorMessage;
    int m_errorLine = 0;
    int m_errorColumn = 0;
    std::unique_ptr<QThread> m_scanThread;
    std::vector<std::unique_ptr<QThread>> m_parseThreads;
};
