#pragma once
#include "library/VqFeature.h"

#include <QList>
#include <QMutex>
#include <QPair>
#include <QSet>
#include <QString>
#include <QThread>
#include <QUrl>
#include <QWaitCondition>

#include <atomic>
#include <functional>

/// Walks the library folders on a thread of its own, low priority: counts
/// their files, then sends one element per file or folder. The object lives in
/// the GUI thread, so its signals arrive there queued.
class VqFeaturesComputingThread final : public QThread
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqFeaturesComputingThread)
public:
    /// A folder and the category element whose tree it fills.
    using ScanList = QList<QPair<QUrl, VqFeature>>;

    explicit VqFeaturesComputingThread(QObject *parent = nullptr);
    /// Aborts the scan and waits for the entry under way.
    ~VqFeaturesComputingThread() override;

    /// Hands the thread a new scan (GUI thread), pictures' icons to fit a
    /// square of iconSidePx device pixels; starts it when it is not running.
    /// A pass under way stops at its next entry and the new scan runs next.
    void compute(const ScanList &scanList, const QSet<QUrl> &favorites, int iconSidePx);
    /// The number of the pass (counting scanStarted() from 1) that scans the
    /// newest hand-over; elements of earlier passes may still be queued.
    int passOfLastHandOver() const;
    /// Stops the scan at its next entry and waits for the thread to end (GUI thread).
    void abortAndWait();

    /// Takes each element a walk finds; favoriteCopy marks the Favorites copy
    /// that follows a favourite's own element.
    using ElementSink = std::function<void(const VqFeature &element, bool favoriteCopy)>;
    /// The files and folders of a known kind below folder, thumbnails left out.
    static int countFiles(const QUrl &folder);
    /// Walks folder depth first, handing sink one element per entry under
    /// virtualPath (thumbnails left out, icons as getIcon() makes them at
    /// iconSidePx) and a Favorites copy of each of favorites; stops between
    /// entries once stop answers true.
    static void scanDirectory(const QUrl &folder, const QString &virtualPath, const QSet<QUrl> &favorites,
                              int iconSidePx, const ElementSink &sink, const std::function<bool()> &stop = {});

Q_SIGNALS:
    void sendFeature(VqFeature element);
    void featureSent();
    void scanStarted();
    void scanFinished();
    void maxFilesCountEvaluated(int count);
    void scanCategory(QString displayName);
    void scanPath(QString path);

protected:
    void run() override;

private:
    bool interrupted() const { return m_abort || m_restart; }
    /// One pass over scanList, until it is interrupted.
    void scan(const ScanList &scanList, const QSet<QUrl> &favorites, int iconSidePx);

    mutable QMutex m_mutex;
    QWaitCondition m_condition;
    ScanList m_scanList;   // guarded by m_mutex
    QSet<QUrl> m_favorites; // guarded by m_mutex
    int m_iconSidePx = 0;    // guarded by m_mutex
    int m_passesStarted = 0; // guarded by m_mutex
    // Written under m_mutex, read by the worker between entries without it.
    std::atomic<bool> m_restart{false};
    std::atomic<bool> m_abort{false};
};
