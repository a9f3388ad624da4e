/*
 * Keeps the visits in one list, newest first, and mirrors it in a file that runs oldest first, so
 * that new visits can be appended. Adding or removing an entry emits a signal that also notifies
 * the saver, which later leads to save(). m_newestSavedUrl marks the point from which the file
 * agrees with the list; taking an entry out or retitling a saved one sets m_rewritePending, and
 * the whole file is replaced. Expiry works from the list's end, driven by a single-shot timer.
 */
#include "web/WBHistoryManager.h"

#include "web/VqAutoSaver.h"
#include "web/WBHistoryFilterModel.h"
#include "web/WBHistoryModel.h"
#include "web/WBHistoryTreeModel.h"

#include "foundation/VqDocumentFileWriter.h"
#include "foundation/VqLog.h"
#include "foundation/VqSettings.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QUrl>

#include <algorithm>

namespace {
constexpr quint32 kRecordVersion = 23;
// Qt 6.4's default; later versions write these fields in the same bytes.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_4;
// QTimer is started with milliseconds in an int, which overflows after about 24 days; 7 days are
// 604,800,000 ms and fit. A later expiry is reached by waking and checking again.
constexpr qint64 kLongestExpiryWaitSecs = 7 * 24 * 60 * 60;
const QString kLimitKey = QStringLiteral("history/historyLimit");

QString loadPath()
{
    return VqSettings::userDataDirectory() + QStringLiteral("/history");
}

QString saveFolder()
{
    const QString folder = VqSettings::userDataDirectory();
    return folder.isEmpty() ? QDir::homePath() + QStringLiteral("/.") + QCoreApplication::applicationName() : folder;
}

/// The records of entries from index oldest down to 0, oldest visit first.
QByteArray records(const QList<WBHistoryItem> &entries, int oldest)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    for (int i = oldest; i >= 0; --i) {
        const WBHistoryItem &item = entries.at(i);
        // Written as a byte array, the body gets its length in front, so load() can step over a
        // record of another version.
        QByteArray body;
        QDataStream record(&body, QIODevice::WriteOnly);
        record.setVersion(kStreamVersion);
        record << kRecordVersion << item.url << item.visitedAt << item.title;
        out << body;
    }
    return bytes;
}

/// The page an address names, whatever its scheme, user or trailing slash.
QString pageOf(const QString &url)
{
    return QUrl(url, QUrl::TolerantMode)
        .toString(QUrl::RemoveScheme | QUrl::RemoveUserInfo | QUrl::StripTrailingSlash);
}
} // namespace

WBHistoryManager::WBHistoryManager(QObject *parent)
    : QObject(parent)
    , m_expiryTimer(this)
    , m_saver(new VqAutoSaver(this))
{
    m_expiryTimer.setSingleShot(true);
    connect(&m_expiryTimer, &QTimer::timeout, this, &WBHistoryManager::checkForExpired);
    connect(this, &WBHistoryManager::entryAdded, m_saver, &VqAutoSaver::changeOccurred);
    connect(this, &WBHistoryManager::entryRemoved, m_saver, &VqAutoSaver::changeOccurred);
    // The saver is connected already, as visits that expire during the load must lead to a save.
    // The models are made only afterwards, so load() must not use them.
    load();
    m_tableModel = new WBHistoryModel(this, this);
    m_filterModel = new WBHistoryFilterModel(m_tableModel, this);
    m_treeModel = new WBHistoryTreeModel(m_filterModel, this);
}

WBHistoryManager::~WBHistoryManager()
{
    // Has to happen here: the entries are gone by the time QObject's destructor deletes the saver.
    m_saver->saveIfPending();
}

void WBHistoryManager::recordVisit(const QUrl &url)
{
    QUrl cleanUrl(url);
    cleanUrl.setPassword(QString());
    cleanUrl.setHost(cleanUrl.host(QUrl::FullyDecoded).toLower());
    const QString text = cleanUrl.toString();
    if (containsUrl(text))
        return;
    addEntry(WBHistoryItem(text, QDateTime::currentDateTime()));
}

void WBHistoryManager::updateTitle(const QUrl &url, const QString &title)
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (QUrl(m_entries.at(i).url) != url)
            continue;
        m_entries[i].title = title;
        // Appends write only newer entries, so the file gets the title only
        // by being written anew.
        if (isSaved(i))
            m_rewritePending = true;
        m_saver->changeOccurred();
        emit entryUpdated(i);
        return;
    }
}

void WBHistoryManager::addEntry(const WBHistoryItem &item)
{
    if (!m_entries.isEmpty() && pageOf(item.url) == pageOf(m_entries.first().url))
        takeEntry(0);
    m_entries.prepend(item);
    emit entryAdded(item);
    // With older entries present the timer already waits for the oldest, which a new one at the
    // top does not change. A sole entry needs the timer set for itself.
    if (m_entries.size() == 1)
        checkForExpired();
}

QList<WBHistoryItem> WBHistoryManager::entries() const
{
    return m_entries;
}

void WBHistoryManager::replaceEntries(const QList<WBHistoryItem> &entries, bool sorted)
{
    m_entries = entries;
    if (!sorted)
        std::stable_sort(m_entries.begin(), m_entries.end());
    checkForExpired();
    if (sorted) {
        // Here sorted also means that the file already holds this list, so no save is asked for.
        // If entries expired just above, m_rewritePending is set and still forces a rewrite.
        m_newestSavedUrl = m_entries.isEmpty() ? QString() : m_entries.first().url;
    } else {
        m_newestSavedUrl.clear();
        m_saver->changeOccurred();
    }
    emit historyReset();
}

bool WBHistoryManager::containsUrl(const QString &url) const
{
    return m_filterModel->containsUrl(url);
}

int WBHistoryManager::historyLimit() const
{
    return m_historyLimit;
}

void WBHistoryManager::setHistoryLimit(int days)
{
    if (m_historyLimit == days)
        return;
    m_historyLimit = days;
    checkForExpired();
    m_saver->changeOccurred();
}

WBHistoryModel *WBHistoryManager::tableModel() const
{
    return m_tableModel;
}

WBHistoryFilterModel *WBHistoryManager::filterModel() const
{
    return m_filterModel;
}

WBHistoryTreeModel *WBHistoryManager::treeModel() const
{
    return m_treeModel;
}

void WBHistoryManager::clear()
{
    m_entries.clear();
    m_newestSavedUrl.clear();
    m_rewritePending = true;
    // Marked as changed first, so that saveIfPending() has something to write; with no entries
    // left, save() replaces the file with one without records.
    m_saver->changeOccurred();
    m_saver->saveIfPending();
    emit historyReset();
}

void WBHistoryManager::loadSettings()
{
    m_historyLimit = QSettings().value(kLimitKey, 30).toInt();
}

void WBHistoryManager::save()
{
    QSettings().setValue(kLimitKey, m_historyLimit);

    int oldestUnsaved = m_entries.size() - 1;
    bool rewrite = m_rewritePending || m_newestSavedUrl.isEmpty();
    if (!rewrite) {
        const auto saved = std::find_if(m_entries.cbegin(), m_entries.cend(),
                                        [this](const WBHistoryItem &item) { return item.url == m_newestSavedUrl; });
        // Entries above the newest saved one are unsaved: found at index 2 of 5, it gives 1, so
        // entries 1 and 0 are appended. At index 0 it gives -1 and nothing is appended.
        if (saved != m_entries.cend())
            oldestUnsaved = int(saved - m_entries.cbegin()) - 1;
    }
    // Unchanged means that no saved entry was looked up or found, or that the list is empty (-1 on
    // both sides). An append has no known starting point then, so the file is replaced.
    if (oldestUnsaved == m_entries.size() - 1)
        rewrite = true;

    if (!writeFile(rewrite, oldestUnsaved)) {
        m_saver->changeOccurred(); // tried again later: nothing of the history is lost
        return;
    }
    m_rewritePending = false;
    m_newestSavedUrl = m_entries.isEmpty() ? QString() : m_entries.first().url;
}

void WBHistoryManager::checkForExpired()
{
    if (m_historyLimit < 0 || m_entries.isEmpty())
        return;
    const QDateTime now = QDateTime::currentDateTime();
    qint64 waitSecs = 0;
    while (!m_entries.isEmpty()) {
        // Works from the oldest entry and stops at the first with time left, which relies on the
        // list's order. With a limit of 30, a visit 29 days old leaves 86,400 seconds, while one
        // made today leaves 30 days and is capped at 7.
        const QDateTime expiry = m_entries.last().visitedAt.addDays(m_historyLimit);
        waitSecs = std::min(now.secsTo(expiry), kLongestExpiryWaitSecs);
        if (waitSecs > 0)
            break;
        takeEntry(m_entries.size() - 1);
    }
    if (waitSecs > 0)
        m_expiryTimer.start(int(waitSecs * 1000));
}

void WBHistoryManager::load()
{
    loadSettings();
    QFile file(loadPath());
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcWeb) << "Unable to open history file" << file.fileName();
        return;
    }
    QList<WBHistoryItem> list; // oldest first, as in the file
    bool disordered = false;
    QDataStream in(&file);
    in.setVersion(kStreamVersion);
    while (!in.atEnd() && in.status() == QDataStream::Ok) {
        QByteArray body;
        in >> body;
        QDataStream record(body);
        record.setVersion(kStreamVersion);
        // Stays 0 when the body was cut short and came back empty: the record is skipped and the
        // stream's status ends the loop.
        quint32 version = 0;
        record >> version;
        if (version != kRecordVersion)
            continue;
        WBHistoryItem item;
        record >> item.url >> item.visitedAt >> item.title;
        if (!item.visitedAt.isValid() || (!list.isEmpty() && item == list.last()))
            continue;
        if (!disordered && !list.isEmpty() && list.last().visitedAt > item.visitedAt)
            disordered = true;
        list.append(item);
    }
    // Reversed before any sorting, so that of two visits of the same moment the one written later
    // stays in front.
    std::reverse(list.begin(), list.end());
    if (disordered)
        std::stable_sort(list.begin(), list.end());
    replaceEntries(list, true);
    // replaceEntries() took the file as matching the list. That is undone here, since appending to
    // a file in the wrong order would leave it so.
    if (disordered) {
        m_newestSavedUrl.clear();
        m_rewritePending = true;
        m_saver->changeOccurred();
    }
}

void WBHistoryManager::takeEntry(int index)
{
    const WBHistoryItem item = m_entries.takeAt(index);
    // An append cannot take a record out of the file, so both marks force a rewrite. The signal
    // comes last, when the list no longer has the entry.
    m_newestSavedUrl.clear();
    m_rewritePending = true;
    emit entryRemoved(item);
}

bool WBHistoryManager::isSaved(int index) const
{
    if (m_newestSavedUrl.isEmpty())
        return false;
    // The file holds the newest saved entry and those below it. With that one at index 2, entry 1
    // is unsaved and entry 3 is saved.
    for (int i = 0; i <= index; ++i) {
        if (m_entries.at(i).url == m_newestSavedUrl)
            return true;
    }
    return false;
}

bool WBHistoryManager::rewriteFile(const QString &path) const
{
    QString error;
    if (VqDocumentFileWriter::write(path, records(m_entries, int(m_entries.size()) - 1), &error))
        return true;
    qCWarning(lcWeb) << "History: error writing history." << error;
    return false;
}

bool WBHistoryManager::writeFile(bool rewrite, int oldestUnsaved)
{
    const QString folder = saveFolder();
    if (!QDir().mkpath(folder)) {
        qCWarning(lcWeb) << "Unable to open history file for saving" << folder;
        return false;
    }
    const QString path = folder + QStringLiteral("/history");
    return rewrite ? rewriteFile(path) : appendToFile(path, oldestUnsaved);
}

bool WBHistoryManager::appendToFile(const QString &path, int oldestUnsaved)
{
    QFile file(path);
    // Unbuffered, so a failed write leaves nothing behind to be written later.
    if (!file.open(QIODevice::Append | QIODevice::Unbuffered)) {
        qCWarning(lcWeb) << "Unable to open history file for saving" << file.fileName();
        return false;
    }
    const qint64 oldSize = file.size();
    const QByteArray bytes = records(m_entries, oldestUnsaved);
    if (file.write(bytes) == bytes.size())
        return true;
    qCWarning(lcWeb) << "History: error writing history." << file.errorString() << path;
    // A record cut short would swallow the ones appended after it.
    if (!file.resize(oldSize))
        m_rewritePending = true;
    return false;
}
