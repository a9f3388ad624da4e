#pragma once
#include <QByteArray>
#include <QString>

class QFile;

/// The 152-byte block that all instances of one program copy share to decide
/// which of them is the primary: a file in the user's runtime folder, mapped
/// into memory and guarded by an exclusive flock(2) lock, which the kernel
/// releases when its holder dies. Little-endian layout:
///
/// | bytes   | content                                                    |
/// |---------|------------------------------------------------------------|
/// | 0       | primary flag: 1 while a primary runs, else 0               |
/// | 4-7     | secondary instances started so far (u32, only increments)  |
/// | 8-15    | process id of the primary (i64), -1 when none              |
/// | 16-143  | primary's user name, UTF-8, NUL-terminated, <= 127 bytes   |
/// | 144-145 | CRC-16 (qChecksum, Qt::ChecksumIso3309) of bytes 0 to 143  |
///
/// The gaps (1-3, 146-151) are never written. Every setter recomputes the
/// checksum; callers hold the lock while they read or write fields.
class VqInstanceBlock final
{
public:
    static constexpr int sizeBytes = 152;
    static constexpr int maxUserNameBytes = 127;

    enum class OpenResult {
        Created,  ///< the file was new or too short; it now has 152 bytes and must be reset()
        Attached, ///< an existing block
        Failed,   ///< see errorString()
    };

    /// path: the block's file ("<runtime folder>/<block name>.block"); nothing is opened yet.
    explicit VqInstanceBlock(const QString &path);
    /// Unlocks when locked, unmaps and closes; the file stays for later starts.
    ~VqInstanceBlock();
    Q_DISABLE_COPY_MOVE(VqInstanceBlock)

    /// Opens or creates the file (mode 0600), takes the lock, makes it 152
    /// bytes long and maps it. Returns with the lock held unless it failed.
    OpenResult openLocked();
    /// Blocks until the lock is held. False with errorString() on failure.
    bool lock();
    bool unlock();
    QString errorString() const;

    /// Whether the stored checksum matches bytes 0 to 143.
    bool isConsistent() const;
    /// Primary flag 0, secondary count 0, pid -1, user name empty, checksum.
    void reset();

    bool hasPrimary() const;
    /// Marks a primary: flag 1, pid, userName cut to its first 127 bytes.
    void setPrimary(qint64 pid, const QByteArray &userName);
    /// Flag 0, pid -1, user name empty; the secondary count is kept.
    void clearPrimary();
    /// Adds one to the secondary count and returns the new count.
    quint32 addSecondary();
    quint32 secondaryCount() const;
    qint64 primaryPid() const;
    /// The user name bytes up to the NUL.
    QByteArray primaryUser() const;

private:
    void updateChecksum();

    QString m_path;
    QFile *m_file = nullptr;      // owned; open while the block is mapped
    uchar *m_data = nullptr;      // the mapping, sizeBytes long; null until openLocked() succeeded
    bool m_locked = false;
    QString m_errorString;
};
