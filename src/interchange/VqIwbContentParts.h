#pragma once
#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <deque>
#include <memory>
#include <optional>

class QThread;

/// Reads an IWB "content.xml" on a thread of its own and hands it over part by
/// part, each part a DOM document of its own, so that no DOM of the whole
/// package is ever held and its pages are read while the next are parsed: the
/// children of the root element, each svg section's page set as a section of
/// its own followed by its pages, and a section without page set whole. A
/// part's DOM is what a DOM of the whole content would hold below the part's
/// element, line numbers included once lineOffset is added.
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

    /// Starts reading content, the bytes of "content.xml".
    explicit VqIwbContentParts(const QByteArray &content);
    ~VqIwbContentParts(); ///< stops the reading
    Q_DISABLE_COPY_MOVE(VqIwbContentParts)

    /// Whether the next part, or the end of the content, has been read.
    bool isNextReady();
    /// Blocks until isNextReady() or timeoutMs have passed.
    void waitForNext(int timeoutMs);
    /// The next part, waiting for it; none at the end of the content or at the
    /// first error, which hasError() tells of.
    std::optional<Part> takeNext();

    /// After takeNext() gave none: whether the content is not well-formed.
    bool hasError() const;
    QString errorMessage() const;
    int errorLine() const;
    int errorColumn() const;

private:
    class Splitter;

    /// Queues part, waiting while the queue is full; false once stopped.
    bool push(Part part);
    /// Ends the parts: error, when not empty, tells why.
    void finish(const QString &error = QString(), int line = 0, int column = 0);

    mutable QMutex m_mutex;
    QWaitCondition m_partQueued; // with m_mutex
    QWaitCondition m_partTaken;  // with m_mutex
    std::deque<Part> m_parts;
    bool m_finished = false;
    bool m_stopped = false;
    QString m_errorMessage;
    int m_errorLine = 0;
    int m_errorColumn = 0;
    std::unique_ptr<QThread> m_thread;
};
