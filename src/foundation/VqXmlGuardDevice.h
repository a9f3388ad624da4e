#pragma once

#include "foundation/VqXmlDocumentTypeGuard.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

/// What a device holds, as an XML reader takes it through
/// VqXmlDocumentTypeGuard: the reader parses only bytes whose text the guard
/// has checked, and once the guard refuses the document, reading fails with
/// its refusal as errorString(), before the reader has seen what it refused.
class VqXmlGuardDevice final : public QIODevice
{
public:
    /// Opens for reading what source, open for reading, holds from its
    /// position to where it ends now: a file that grows meanwhile is read as
    /// it was. *text, when given, receives the document's text as Qt's readers
    /// decode it, as far as checked. source and text must outlive this.
    explicit VqXmlGuardDevice(QIODevice *source, QString *text = nullptr);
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
    QByteArray m_held;   // read from the source, from m_heldStart on not yet taken by the reader
    qsizetype m_heldStart = 0;
    qint64 m_taken = 0;  // bytes the reader has taken
    bool m_sourceEnded = false;
};
