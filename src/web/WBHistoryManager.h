#pragma once
#include "web/WBHistoryItem.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

class QUrl;
class VqAutoSaver;
class WBHistoryFilterModel;
class WBHistoryModel;
class WBHistoryTreeModel;

/// The browsing history: visits newest first, read from the file "history"
/// of the user data directory when made, written back by save() a few
/// seconds after changes (VqAutoSaver), visits older than historyLimit days
/// dropped. The limit lives in the platform's
/// native settings (group "history", key "historyLimit", default 30). Owns
/// the table, filter and tree models over the list. GUI thread only.
class WBHistoryManager final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WBHistoryManager)
    Q_PROPERTY(int historyLimit READ historyLimit WRITE setHistoryLimit)
public:
    explicit WBHistoryManager(QObject *parent = nullptr);
    /// Saves first when a change is not saved yet.
    ~WBHistoryManager() override;

    /// Records a visit of url now (password dropped, host in lower case),
    /// unless its text is in the history already.
    void recordVisit(const QUrl &url);
    /// Gives the newest entry whose URL is url the title; nothing when none is.
    void updateTitle(const QUrl &url, const QString &title);
    /// Puts item at the top; it replaces the newest entry when both name the
    /// same page but for the scheme, the user and a trailing slash.
    void addEntry(const WBHistoryItem &item);
    /// Newest first.
    QList<WBHistoryItem> entries() const;
    /// Replaces the whole list; sorted says it is newest first already.
    void replaceEntries(const QList<WBHistoryItem> &entries, bool sorted);
    /// Whether the history holds an entry with this URL text.
    bool containsUrl(const QString &url) const;

    /// Days a visit stays; negative keeps visits for ever.
    int historyLimit() const;
    void setHistoryLimit(int days);

    WBHistoryModel *tableModel() const;
    WBHistoryFilterModel *filterModel() const;
    WBHistoryTreeModel *treeModel() const;

public Q_SLOTS:
    /// Empties the history and its file before returning.
    void clear();
    void loadSettings();
    /// Writes the limit, then the file: the entries new since the last save
    /// are appended, or the whole file is replaced when entries went or
    /// changed. A failed write leaves the file as it was and is tried again a
    /// few seconds later, or made good by the next save.
    void save();
    /// Drops the expired entries and sets the timer for the next expiry.
    void checkForExpired();

Q_SIGNALS:
    void historyReset();
    void entryAdded(const WBHistoryItem &item);
    void entryRemoved(const WBHistoryItem &item);
    /// The entry at index got a new title.
    void entryUpdated(int index);

private:
    void load();
    void takeEntry(int index);
    bool isSaved(int index) const;
    /// Makes the folder, then rewrites the file or appends the entries from oldestUnsaved; false on failure.
    bool writeFile(bool rewrite, int oldestUnsaved);
    bool rewriteFile(const QString &path) const;
    bool appendToFile(const QString &path, int oldestUnsaved);

    QTimer m_expiryTimer;
    VqAutoSaver *m_saver; // child; saves some seconds after changes
    QList<WBHistoryItem> m_entries;     // newest first
    QString m_newestSavedUrl;           // the newest entry the file holds; empty: the next save rewrites
    bool m_rewritePending = false;      // the file holds entries that changed or went
    int m_historyLimit = 30;
    WBHistoryModel *m_tableModel = nullptr;         // child
    WBHistoryFilterModel *m_filterModel = nullptr;  // child
    WBHistoryTreeModel *m_treeModel = nullptr;      // child
};
