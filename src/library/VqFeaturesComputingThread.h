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

    /// Hands the thread a new scan (GUI thread); starts it when it is not running.
    void compute(const ScanList &scanList, const QSet<QUrl> &favorites);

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
    int countFiles(const QUrl &folder) const;
    void scanDirectory(const QUrl &folder, const QString &virtualPath, const QSet<QUrl> &favorites);

    QMutex m_mutex;
    QWaitCondition m_condition;
    ScanList m_scanList;
    QSet<QUrl> m_favorites;
    bool m_restart = false;
    bool m_abort = false;
};
