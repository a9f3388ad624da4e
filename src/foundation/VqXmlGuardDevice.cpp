#include "foundation/VqXmlGuardDevice.h"

#include <algorithm>
#include <cstring>

namespace {
// The source is read in pieces of this size; the guard holds back the first
// ones until the prolog is checked.
constexpr qint64 pieceBytes = 64 * 1024;
}

VqXmlGuardDevice::VqXmlGuardDevice(QIODevice *source, QString *text)
    : m_source(source)
    , m_left(source->bytesAvailable())
    , m_text(text)
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

VqXmlGuardDevice::~VqXmlGuardDevice() = default;

qint64 VqXmlGuardDevice::readData(char *data, qint64 maxSize)
{
    for (;;) {
        if (m_guard.isRefused()) {
            setErrorString(m_guard.refusal());
            return -1;
        }
        const qint64 ready = m_guard.checkedBytes() - m_taken;
        if (ready > 0) {
            const qint64 count = std::min(ready, maxSize);
            std::memcpy(data, m_held.constData() + m_heldStart, size_t(count));
            m_heldStart += qsizetype(count);
            m_taken += count;
            // Let go of what the reader took, in large pieces.
            if (m_heldStart >= pieceBytes && m_heldStart >= m_held.size() / 2) {
                m_held.remove(0, m_heldStart);
                m_heldStart = 0;
            }
            return count;
        }
        if (m_sourceEnded)
            return 0;
        if (!readSource()) {
            m_sourceEnded = true;
            m_guard.finish(m_text);
        }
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
    m_held.append(piece);
    m_guard.add(piece, m_text);
    return true;
}
