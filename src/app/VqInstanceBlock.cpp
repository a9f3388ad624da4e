/*
 * Keeps the record of the primary instance in a mapped file that several processes share.
 * openLocked() opens, locks, sizes and maps the file in that order; the field methods then work
 * directly on the mapping without checking it, so they need a successful openLocked() first. Each
 * change ends in updateChecksum(), which lets isConsistent() detect a record that was left
 * half-written.
 */
#include "app/VqInstanceBlock.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cerrno>
#include <cstring>

#include <sys/file.h>

namespace {
constexpr int primaryFlagOffset = 0;
constexpr int secondaryCountOffset = 4;
constexpr int primaryPidOffset = 8;
constexpr int userNameOffset = 16;
constexpr int checksumOffset = 144;

// "" on success. flock() is interrupted by signals while it waits; only a
// real failure counts.
QString flockError(const QFile *file, int operation)
{
    if (!file || !file->isOpen())
        return QStringLiteral("not open");
    while (::flock(file->handle(), operation) != 0) {
        if (errno != EINTR)
            return QString::fromLocal8Bit(std::strerror(errno));
    }
    return QString();
}
} // namespace

VqInstanceBlock::VqInstanceBlock(const QString &path)
    : m_path(path)
{
}

VqInstanceBlock::~VqInstanceBlock()
{
    if (!m_file)
        return;
    // The lock needs the open descriptor and the mapping needs the QFile, so both are given up
    // before the file object is deleted.
    if (m_locked)
        unlock();
    if (m_data)
        m_file->unmap(m_data);
    delete m_file;
}

VqInstanceBlock::OpenResult VqInstanceBlock::openLocked()
{
    m_file = new QFile(m_path);
    if (!m_file->open(QIODevice::ReadWrite, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        m_errorString = QStringLiteral("Unable to open %1: %2").arg(m_path, m_file->errorString());
        return OpenResult::Failed;
    }
    // The lock comes before the size check. Otherwise two processes starting together could both
    // find a short file and report Created, and the later reset() would wipe the earlier one's
    // entry.
    if (!lock())
        return OpenResult::Failed;
    // A file shorter than the block is new, or was left by a start that died
    // before sizing it.
    // Asked of the file system, not the QFile: its cached size would stay 0
    // after the resize below and make map() warn.
    const bool created = QFileInfo(m_path).size() < sizeBytes;
    if (created && !m_file->resize(sizeBytes)) {
        m_errorString = QStringLiteral("Unable to size %1: %2").arg(m_path, m_file->errorString());
        return OpenResult::Failed;
    }
    m_data = m_file->map(0, sizeBytes);
    if (!m_data) {
        m_errorString = QStringLiteral("Unable to map %1: %2").arg(m_path, m_file->errorString());
        return OpenResult::Failed;
    }
    return created ? OpenResult::Created : OpenResult::Attached;
}

bool VqInstanceBlock::lock()
{
    // Without LOCK_NB this waits for the current holder. Repeating it on a descriptor that already
    // holds the lock succeeds at once.
    const QString error = flockError(m_file, LOCK_EX);
    if (!error.isEmpty()) {
        m_errorString = QStringLiteral("Unable to lock %1: %2").arg(m_path, error);
        return false;
    }
    m_locked = true;
    return true;
}

bool VqInstanceBlock::unlock()
{
    const QString error = flockError(m_file, LOCK_UN);
    if (!error.isEmpty()) {
        m_errorString = QStringLiteral("Unable to unlock %1: %2").arg(m_path, error);
        return false;
    }
    m_locked = false;
    return true;
}

QString VqInstanceBlock::errorString() const
{
    return m_errorString;
}

bool VqInstanceBlock::isConsistent() const
{
    const auto stored = qFromLittleEndian<quint16>(m_data + checksumOffset);
    return stored == qChecksum(QByteArrayView(m_data, checksumOffset), Qt::ChecksumIso3309);
}

void VqInstanceBlock::reset()
{
    // Written first, because clearPrimary() ends by computing the checksum over all fields.
    qToLittleEndian<quint32>(0, m_data + secondaryCountOffset);
    clearPrimary();
}

bool VqInstanceBlock::hasPrimary() const
{
    return m_data[primaryFlagOffset] != 0;
}

void VqInstanceBlock::setPrimary(qint64 pid, const QByteArray &userName)
{
    m_data[primaryFlagOffset] = 1;
    qToLittleEndian<qint64>(pid, m_data + primaryPidOffset);
    // Clears 128 bytes, so a shorter name leaves nothing of an earlier one behind and a NUL
    // follows the longest: a 130-byte name is cut to 127 bytes at 16 to 142, and byte 143 stays 0.
    std::memset(m_data + userNameOffset, 0, maxUserNameBytes + 1);
    std::memcpy(m_data + userNameOffset, userName.constData(), qMin<qsizetype>(userName.size(), maxUserNameBytes));
    updateChecksum();
}

void VqInstanceBlock::clearPrimary()
{
    m_data[primaryFlagOffset] = 0;
    qToLittleEndian<qint64>(-1, m_data + primaryPidOffset);
    std::memset(m_data + userNameOffset, 0, maxUserNameBytes + 1);
    updateChecksum();
}

quint32 VqInstanceBlock::addSecondary()
{
    // Reading and writing back are separate steps; without the lock two starts could both turn 4
    // into 5.
    const quint32 count = secondaryCount() + 1;
    qToLittleEndian<quint32>(count, m_data + secondaryCountOffset);
    updateChecksum();
    return count;
}

quint32 VqInstanceBlock::secondaryCount() const
{
    return qFromLittleEndian<quint32>(m_data + secondaryCountOffset);
}

qint64 VqInstanceBlock::primaryPid() const
{
    return qFromLittleEndian<qint64>(m_data + primaryPidOffset);
}

QByteArray VqInstanceBlock::primaryUser() const
{
    const auto *name = reinterpret_cast<const char *>(m_data + userNameOffset);
    // The bound keeps the read inside the name field even if a damaged block has no NUL.
    return QByteArray(name, qstrnlen(name, maxUserNameBytes));
}

void VqInstanceBlock::updateChecksum()
{
    // checksumOffset serves as both length and position: the sum covers the 144 bytes before it
    // and leaves itself out.
    qToLittleEndian<quint16>(qChecksum(QByteArrayView(m_data, checksumOffset), Qt::ChecksumIso3309),
                             m_data + checksumOffset);
}
