#include "VqInstanceBlock.h"

#include <QFile>

VqInstanceBlock::VqInstanceBlock(const QString &path)
    : m_path(path)
{
}

VqInstanceBlock::~VqInstanceBlock()
{
    // to be implemented
}

VqInstanceBlock::OpenResult VqInstanceBlock::openLocked()
{
    return OpenResult::Failed; // to be implemented
}

bool VqInstanceBlock::lock()
{
    return false; // to be implemented
}

bool VqInstanceBlock::unlock()
{
    return false; // to be implemented
}

QString VqInstanceBlock::errorString() const
{
    return m_errorString;
}

bool VqInstanceBlock::isConsistent() const
{
    return false; // to be implemented
}

void VqInstanceBlock::reset()
{
    // to be implemented
}

bool VqInstanceBlock::hasPrimary() const
{
    return false; // to be implemented
}

void VqInstanceBlock::setPrimary(qint64 pid, const QByteArray &userName)
{
    Q_UNUSED(pid) Q_UNUSED(userName) // to be implemented
}

void VqInstanceBlock::clearPrimary()
{
    // to be implemented
}

quint32 VqInstanceBlock::addSecondary()
{
    return 0; // to be implemented
}

quint32 VqInstanceBlock::secondaryCount() const
{
    return 0; // to be implemented
}

qint64 VqInstanceBlock::primaryPid() const
{
    return -1; // to be implemented
}

QByteArray VqInstanceBlock::primaryUser() const
{
    return QByteArray(); // to be implemented
}

void VqInstanceBlock::updateChecksum()
{
    // to be implemented
}
