#pragma once

#include "foundation/VqXmlDocumentTypeGuard.h"

#include <QIODevice>
#include <QString>

/// What a device holds, as an XML reader takes it through
/// VqXmlDocumentTypeGuard: the reader parses the text the guard decoded and
/// checked, handed on in UTF-16, and once the guard refuses the document,
/// reading fails with its refusal as errorString(), before the reader has
/// seen what it refused.
class VqXmlGuardDevice final : public QIODevice
{
public:
    using Comments = VqXmlDocumentTypeGuard::Comments;

    /// Opens for reading what source, open for reading, holds from its
    /// position to where it ends now: a file that grows meanwhile is read as
    /// it was. *text, when given, receives the document's text as the reader
    /// reads it, as far as checked. source and text must outlive this.
    explicit VqXmlGuardDevice(QIODevice *source, QString *text = nullptr, Comments comments = Comments::Kept);
    ~VqXmlGuardDevice() override;
    Q_DISABLE_COPY_MOVE(VqXmlGuardDevice)

    bool isRefused() const { return m_guard.isRefused(); }
    /// Whether the text decoded holds a sequence its encoding does not allow.
    bool hasDecodingError() const { return m_guard.hasDecodingError(); }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    bool readSource();

    QIODevice *m_source; // not owned
    qint64 m_left;       // bytes of the source still to read
    QString *m_text;     // not owned; may be null
    VqXmlDocumentTypeGuard m_guard;
    QString m_checked;   // checked text, from m_checkedStart on not yet handed to the reader
    qsizetype m_checkedStart = 0;
    bool m_started = false; // the byte order mark is handed
    bool m_sourceEnded = false;
};
