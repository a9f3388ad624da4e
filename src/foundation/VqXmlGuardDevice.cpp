#include "foundation/VqXmlGuardDevice.h"

#include <QChar>

#include <algorithm>
#include <cstring>

namespace {
// The source is read in pieces of this size; the guard holds back the first
// ones until the prolog is checked.
constexpr qint64 pieceBytes = 64 * 1024;
}

VqXmlGuardDevice::VqXmlGuardDevice(QIODevice *source, QString *text, Comments comments)
    : m_source(source)
    , m_left(source->bytesAvailable())
    , m_text(text)
    , m_guard(VqXmlDocumentTypeGuard::Subset::Refused, comments)
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

VqXmlGuardDevice::~VqXmlGuardDevice() = default;

// The reader takes the text in UTF-16 of this machine's byte order, which a
// byte order mark first tells it, so that it decodes nothing but what the
// guard checked.
qint64 VqXmlGuardDevice::readData(char *data, qint64 maxSize)
{
    const qint64 charBytes = qint64(sizeof(QChar));
    for (;;) {
        if (m_guard.isRefused()) {
            setErrorString(m_guard.refusal());
            return -1;
        }
        const qint64 ready = m_checked.size() - m_checkedStart;
        if (ready > 0 && maxSize >= charBytes) {
            qint64 given = 0;
            if (!m_started) {
                VqXmlDocumentTypeGuard::unnameEncoding(m_checked);
                const QChar mark(QChar::ByteOrderMark);
                std::memcpy(data, &mark, sizeof(mark));
                given = charBytes;
                m_started = true;
            }
            const qint64 count = std::min(ready, (maxSize - given) / charBytes);
            std::memcpy(data + given, m_checked.constData() + m_checkedStart, size_t(count * charBytes));
            m_checkedStart += qsizetype(count);
            // Let go of what the reader took, in large pieces.
            if (m_checkedStart >= pieceBytes && m_checkedStart >= m_checked.size() / 2) {
                m_checked.remove(0, m_checkedStart);
                m_checkedStart = 0;
            }
            return given + count * charBytes;
        }
        if (m_sourceEnded)
            return 0;
        const qsizetype before = m_checked.size();
        if (!readSource()) {
            m_sourceEnded = true;
            m_guard.finish(&m_checked);
        }
        if (m_text && !m_guard.isRefused())
            m_text->append(QStringView(m_checked).sliced(before));
    }
}

qint64 VqXmlGuardDevice::writeData(const char *, qint64)
{
    return -1;
}

// Reads the source's next piece through the guard; false at its end.
bool VqXmlGuardDevice::readSource()
{
    if (m_left <= 0)
        return false;
    const QByteArray piece = m_source->read(std::min(m_left, pieceBytes));
    if (piece.isEmpty())
        return false;
    m_left -= piece.size();
    m_guard.add(piece, &m_checked);
    return true;
}
