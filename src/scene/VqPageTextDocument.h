#pragma once
#include <QString>
#include <QTextDocument>
#include <QUrl>
#include <QVariant>

#include <memory>

/// The rich text of a text item. Page files come from outside, so its HTML
/// may name any file: it loads resources only from its document folder (by
/// paths relative to it or inside it) and from data: URIs. A picture it
/// refuses, or cannot find, shows nothing.
///
/// While it holds a word (a run with no line-break opportunity) of more than
/// maxWordCharacters, its lines break anywhere, not only between words; the
/// text itself is left whole.
class VqPageTextDocument final : public QTextDocument
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqPageTextDocument)
public:
    static constexpr qsizetype maxWordCharacters = 1000;

    explicit VqPageTextDocument(QObject *parent = nullptr);
    ~VqPageTextDocument() override;

    /// The folder resources may come from; relative names resolve in it. Empty:
    /// only data: URIs load.
    void setDocumentFolder(const QString &folder);
    QString documentFolder() const;

    /// A copy with its own layout, to be laid out and drawn on another thread:
    /// a layout keeps the font engines of the thread it was made on, and font
    /// engines are not to be shared between threads.
    std::unique_ptr<VqPageTextDocument> copyToLayOutAnew() const;

protected:
    QVariant loadResource(int type, const QUrl &name) override;

private:
    bool isInsideDocumentFolder(const QUrl &url) const;
    void fitWrapModeToWords();

    QString m_documentFolder;
};
