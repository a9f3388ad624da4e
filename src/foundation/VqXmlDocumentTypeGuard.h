#pragma once

#include "foundation/VqXmlProlog.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

#include <optional>
#include <utility>
#include <vector>

/// The rule for XML that comes from outside. Qt's readers expand the entities
/// an internal subset declares with no bound on the total (kilobytes become
/// gigabytes), and read a document type wherever it stands, after the root
/// too. So the guard decodes a document exactly as they do, guessing from its
/// first bytes and switching to the encoding its declaration names, and
/// checks that text before they parse it. Refused: a document type before the
/// root with an internal subset (or, where subsets are allowed, one that
/// refers to entities); any other document type or declaration wherever it
/// stands; a declared encoding the reader cannot decode, or one that does not
/// read the declaration as the first guess did; an XML declaration or a
/// prolog that does not end within a bound.
/// Fed piece by piece (as VqXmlGuardDevice does for a reader of a device), or
/// whole through the static functions.
class VqXmlDocumentTypeGuard final
{
public:
    /// What the document type before the root may hold.
    enum class Subset {
        Refused,      ///< no internal subset: none of the program's formats needs one
        Declarations, ///< declarations that refer to no entity (SVG pictures); the reader bounds what they expand to
    };

    /// What the text given by add() holds of a comment after the prolog.
    enum class Comments {
        Kept,
        BodiesDropped, ///< "<!--" and "-->" and the body's line ends: a reader takes in no more
    };

    explicit VqXmlDocumentTypeGuard(Subset allowed = Subset::Refused, Comments comments = Comments::Kept);

    /// Decodes bytes, the document's next, and checks them. The text goes on
    /// the end of *text, when given, from when the prolog is checked: the
    /// prolog's first. False once the document is refused.
    bool add(QByteArrayView bytes, QString *text = nullptr);
    /// The document has ended: checks what was held back; false when refused.
    bool finish(QString *text = nullptr);
    /// The whole document: add() in pieces, then finish().
    bool check(QByteArrayView document, QString *text = nullptr);
    /// How many of the bytes added a reader may parse: all of them once the
    /// prolog is checked, none before.
    qint64 checkedBytes() const { return m_checkedBytes; }
    bool isRefused() const { return !m_refusal.isEmpty(); }
    /// Why the document is refused, as the reader's error; empty while it is not.
    QString refusal() const { return m_refusal; }
    /// Whether the bytes decoded so far hold a sequence their encoding does not allow.
    bool hasDecodingError() const;
    /// The prolog read; meaningful once checkedBytes() is not 0.
    const VqXmlProlog &prolog() const { return m_prolog; }

    /// Whether document may be parsed from its bytes, as QXmlStreamReader and
    /// QDomDocument::setContent() read a QByteArray; *refusal, when given, receives why not.
    static bool allows(QByteArrayView document, QString *refusal = nullptr);
    /// Whether text may be parsed as a string, which Qt's readers take as it
    /// stands whatever encoding it declares.
    static bool allows(QStringView text, QString *refusal = nullptr);
    /// document decoded as Qt's readers decode it; nothing when refused.
    static std::optional<QString> text(QByteArrayView document, Subset allowed = Subset::Refused);
    /// Blanks the encoding that text's XML declaration names, the declaration
    /// as long as it was, so that a reader of text handed on in UTF-8 or
    /// UTF-16 does not decode it again in that encoding.
    static void unnameEncoding(QString &text);
    /// Whether the decoder chosen is UTF-8's: the text is read from bytes of its own.
    bool readsUtf8() const;

private:
    enum class Phase {
        Head,    ///< the first bytes, until the encoding is known
        Prolog,  ///< decoded, until the prolog ends
        Content, ///< after the prolog
    };
    // Markup whose end the content check looks for.
    enum class Markup { None, Comment, CData, Instruction };

    struct Declaration;
    static Declaration readDeclaration(QStringView text, bool more);
    void chooseDecoder(bool whole, QString *text);
    bool acceptDeclaration(const Declaration &declaration);
    void readProlog(bool whole, QString *text);
    void acceptProlog(const VqXmlProlog &prolog, QStringView text);
    void checkContent(QStringView text);
    qsizetype advance(QStringView text, qsizetype offset);
    void findCommentBodies(bool finding);
    void dropCommentBodies(QString &target, qsizetype from);
    void decodeOnto(QString &target, QByteArrayView bytes);
    void refuse(const QString &why);

    Subset m_allowed;
    Comments m_comments;
    Phase m_phase = Phase::Head;
    QByteArray m_head;           // the bytes of the head phase
    std::optional<QStringDecoder> m_decoder; // none in the head phase
    QString m_prologText;        // the text of the prolog phase
    qsizetype m_nextPrologRead = 0;
    VqXmlProlog m_prolog;
    Markup m_markup = Markup::None;
    QString m_tail;              // the end of the text checked last, which the next decides
    QString m_scratch;           // decoded text when the caller takes none
    // The comment bodies found in the text added last, as offsets from its start.
    std::vector<std::pair<qsizetype, qsizetype>> m_commentBodies;
    bool m_findsCommentBodies = false;
    QChar m_lastGiven;           // the last character of the text given
    qint64 m_addedBytes = 0;
    qint64 m_checkedBytes = 0;
    QString m_refusal;
};
