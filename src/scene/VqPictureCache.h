#pragma once
#include <QByteArray>
#include <QHash>
#include <QPixmap>
#include <QtGlobal>

/// The pixmaps of encoded pictures, so that every item showing the same
/// picture bytes shares one pixmap (Qt's implicit sharing) instead of holding
/// a decoded copy of its own. A pixmap that an item still holds costs the cache
/// nothing; of the idle ones, which only the cache holds, the most recently
/// used are kept up to a limit in bytes, for the next page that shows them.
/// GUI thread.
class VqPictureCache final
{
public:
    explicit VqPictureCache(qint64 idleLimitBytes);
    Q_DISABLE_COPY_MOVE(VqPictureCache)

    /// The cache every page shares.
    static VqPictureCache &shared();

    /// The pixmap kept for bytes; null when none is.
    QPixmap find(const QByteArray &bytes);
    /// Keeps pixmap for bytes in place of the one kept, then drops the least
    /// recently used idle pixmaps past the limit.
    void insert(const QByteArray &bytes, const QPixmap &pixmap);

private:
    struct Entry
    {
        QPixmap pixmap;
        quint64 lastUse;
    };
    void dropIdlePastLimit();

    qint64 m_idleLimitBytes;
    quint64 m_uses = 0;
    QHash<QByteArray, Entry> m_entries;
};
