/*
 * Brings the widget folders stored in a document up to the installed widgets of the same
 * identifier. For each folder upgradeDocumentWidgets() combines what scanScripts() finds in its
 * scripts with the identifier and version read by WidgetInfo, and chooses between a forced
 * replacement, a version update and no change. Copying goes through copyWidget(), which walks the
 * installed tree and hands each file to replaceFile(), so that a file is swapped whole or keeps
 * its old content. The checksum map is shared by the WidgetInfo objects and filled by whichever of
 * them finds it empty.
 */
#include "adaptors/VqWidgetUpgrader.h"

#include "formats/VqDocumentProxy.h"
#include "document/VqPersistenceManager.h"
#include "widgets/VqGraphicsWidgetItem.h"

#include "foundation/VqLog.h"
#include "foundation/VqPlatformUtils.h"
#include "foundation/VqSettings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <QUuid>
#include <QVersionNumber>

#include <algorithm>
#include <cstdio>

QMap<QByteArray, QString> VqWidgetUpgrader::s_knownChecksums;

namespace {
// QDir::Hidden is left out, so names that begin with a dot are not listed; that keeps the
// ".upgrading" temporaries out of scans and copies. NoSymLinks keeps the recursion from following
// a link out of the widget folder or round in a circle.
constexpr QDir::Filters kWidgetEntries = QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks;

void readKnownChecksums(QMap<QByteArray, QString> &checksums)
{
    QFile list(VqPlatformUtils::applicationEtcDirectory() + QStringLiteral("/widgets.md5sum"));
    if (!list.open(QIODevice::ReadOnly))
        return;
    while (!list.atEnd()) {
        // Read without text mode: the third field carries the line end.
        const QList<QByteArray> fields = list.readLine().split(',');
        // A usable line has exactly three comma-separated fields: the hex digest, the identifier
        // and a third that is not used.
        if (fields.size() != 3)
            continue;
        // fromHex() skips characters that are not hex digits instead of failing, so the length
        // check has to reject a bad field: 32 digits give the 16 bytes of an MD5 digest.
        const QByteArray digest = QByteArray::fromHex(fields.at(0));
        if (digest.size() == 16)
            checksums.insert(digest, QString::fromUtf8(fields.at(1)));
    }
}

// The temporary copy sits beside the file so that the rename stays on one file
// system; hidden, so that widget scans and copies pass over a leftover.
QString temporaryNameFor(const QString &targetFile)
{
    // For "/w/js/main.js" this gives "/w/js/.main.js.upgrading".
    const QFileInfo target(targetFile);
    return target.path() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".upgrading");
}

bool copyContent(QFile &from, QFile &to)
{
    // Copying in pieces keeps a large file from being held in memory whole: 150 KiB takes reads of
    // 64, 64 and 22 KiB.
    constexpr qint64 kChunkBytes = 64 * 1024;
    while (!from.atEnd()) {
        const QByteArray chunk = from.read(kChunkBytes);
        if (chunk.isEmpty() && from.error() != QFileDevice::NoError)
            return false;
        if (to.write(chunk) != chunk.size())
            return false;
    }
    // flush() hands the buffered bytes to the system, so that a write error such as a full disk
    // shows here, before the rename.
    return from.error() == QFileDevice::NoError && to.flush();
}
} // namespace

VqWidgetUpgrader::WidgetInfo::WidgetInfo(const QString &path)
    : m_path(path)
{
    if (s_knownChecksums.isEmpty())
        readKnownChecksums(s_knownChecksums);

    QFile config(path + QStringLiteral("/config.xml"));
    // Returning here leaves the identifier and version empty and m_checksumUnlisted false.
    // upgradeDocumentWidgets() then treats the folder as needing a replacement, finds the record
    // invalid and marks the folder incompatible.
    if (!config.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = config.readAll();
    const auto listed = s_knownChecksums.constFind(QCryptographicHash::hash(bytes, QCryptographicHash::Md5));
    if (listed != s_knownChecksums.constEnd())
        m_identifier = *listed;
    else
        m_checksumUnlisted = true;

    QDomDocument dom;
    VqGraphicsWidgetItem::parseDescription(bytes, config.fileName(), &dom);
    const QDomElement root = dom.documentElement();
    // An identifier from the checksum list wins over the config's own. Among the attributes "id"
    // goes first, and an "id" that is present but empty still hides "identifier".
    if (m_identifier.isEmpty()) {
        m_identifier = root.hasAttribute(QStringLiteral("id")) ? root.attribute(QStringLiteral("id"))
                                                                : root.attribute(QStringLiteral("identifier"));
    }
    m_version = root.attribute(QStringLiteral("version"));
}

bool VqWidgetUpgrader::WidgetInfo::isValid() const
{
    // Both parts are needed: the identifier is the key into the installed widgets, and the version
    // decides on an update.
    return !m_identifier.isEmpty() && !m_version.isEmpty();
}

QString VqWidgetUpgrader::WidgetInfo::path() const
{
    return m_path;
}

QString VqWidgetUpgrader::WidgetInfo::identifier() const
{
    return m_identifier;
}

QString VqWidgetUpgrader::WidgetInfo::version() const
{
    return m_version;
}

bool VqWidgetUpgrader::WidgetInfo::checksumUnlisted() const
{
    return m_checksumUnlisted;
}

bool VqWidgetUpgrader::WidgetInfo::operator==(const WidgetInfo &other) const
{
    return m_identifier == other.m_identifier && m_version == other.m_version;
}

void VqWidgetUpgrader::upgradeDocumentWidgets(const std::shared_ptr<VqDocumentProxy> &document)
{
    if (!document)
        return;
    // When no valid installed widget was found, the map is still empty and the library folders are
    // read again on the next call.
    if (m_libraryWidgets.isEmpty())
        loadLibraryWidgets();

    const QStringList folders = VqPersistenceManager::instance()->widgetFoldersIn(
        QDir(document->persistencePath() + QStringLiteral("/widgets")));
    for (const QString &folder : folders) {
        const ScriptApiUse use = scanScripts(folder);
        WidgetInfo info(folder);
        // Either reason is enough for a replacement. A copy with current scripts and an unlisted
        // digest needs none and is recorded as compatible.
        const bool replacementNeeded = use == ScriptApiUse::Outdated || !info.checksumUnlisted();
        bool replaced = false;
        if (replacementNeeded) {
            // value() gives a default-constructed, invalid record for an unknown identifier, so
            // the isValid() test below also covers a widget that is not installed.
            const WidgetInfo installed = m_libraryWidgets.value(info.identifier());
            if (info.isValid() && installed.isValid()) {
                qCDebug(lcAdaptors).noquote()
                    << "Upgrading widget" << folder << "to" << installed.identifier();
                // A partial copy leaves the outdated scripts in place, so it does not count as done.
                replaced = copyWidget(folder, installed.path());
                // From here info describes the installed widget, so the version comparison further
                // down sees equal versions and does not copy a second time.
                info = installed;
            } else {
                qCDebug(lcAdaptors).noquote() << "Cannot upgrade widget" << folder;
            }
        }
        // The folder name without its last suffix is read as the widget's UUID. This comes after
        // the replacement attempt, whose outcome it records.
        document->setWidgetCompatible(QUuid::fromString(QFileInfo(folder).completeBaseName()),
                                      !replacementNeeded || replaced);

        // Outdated scripts were dealt with above, whether or not the replacement succeeded; the
        // version update is for the other copies.
        if (use == ScriptApiUse::Outdated || !info.isValid())
            continue;
        const WidgetInfo installed = m_libraryWidgets.value(info.identifier());
        if (!installed.isValid())
            continue;
        const QVersionNumber current = QVersionNumber::fromString(info.version());
        const QVersionNumber available = QVersionNumber::fromString(installed.version());
        // QVersionNumber compares segments as numbers, so 1.2 is updated to 1.10, while 1.9 is not
        // taken to 2.0 because the major version differs.
        if (available > current && available.majorVersion() == current.majorVersion()) {
            qCDebug(lcAdaptors).noquote() << "Updating widget" << folder << "to" << installed.identifier()
                                          << installed.version();
            copyWidget(folder, installed.path());
        }
    }
}

void VqWidgetUpgrader::loadLibraryWidgets()
{
    VqSettings *settings = VqSettings::instance();
    // Later folders win for the same identifier: the user's own widgets last.
    const QStringList libraries = {settings->libraryApplicationsDirectory(),
                                   settings->libraryInteractivitiesDirectory(),
                                   VqSettings::userInteractiveContentDirectory()};
    VqPersistenceManager *persistence = VqPersistenceManager::instance();
    for (const QString &library : libraries) {
        const QStringList folders = persistence->widgetFoldersIn(QDir(library));
        for (const QString &folder : folders) {
            const WidgetInfo info(folder);
            // An invalid folder is not entered, so it cannot displace a valid widget from an
            // earlier library.
            if (info.isValid())
                m_libraryWidgets.insert(info.identifier(), info);
        }
    }
}

VqWidgetUpgrader::ScriptApiUse VqWidgetUpgrader::scanScripts(const QString &folder)
{
    // Both patterns match anywhere in the text: the suffixes "json" and "xhtml" are checked as
    // well, and "jquery.min.js" is passed over as a library.
    static const QRegularExpression scriptSuffix(QStringLiteral("js|htm|html"));
    static const QRegularExpression libraryScript(QStringLiteral("jquery|modernizr|mustache"));
    ScriptApiUse highest = ScriptApiUse::None;
    const QFileInfoList entries = QDir(folder).entryInfoList(kWidgetEntries, QDir::Name);
    for (const QFileInfo &entry : entries) {
        ScriptApiUse use = ScriptApiUse::None;
        if (entry.isDir())
            use = scanScripts(entry.filePath());
        else if (entry.suffix().contains(scriptSuffix) && !entry.fileName().contains(libraryScript))
            use = checkScript(entry.filePath());
        // The enum values rise from None to Outdated, so one outdated script in a nested folder
        // makes the whole widget Outdated.
        highest = std::max(highest, use);
    }
    return highest;
}

VqWidgetUpgrader::ScriptApiUse VqWidgetUpgrader::checkScript(const QString &file)
{
    static const QRegularExpression usesApi(QStringLiteral("widget\\.|pellam\\."));
    // The lookahead spares the connect form: "widget.onenter = f" matches,
    // "widget.onenter.connect(f)" does not.
    static const QRegularExpression outdatedHandler(
        QStringLiteral("widget\\.(onenter|onleave|onremove)(?!\\.connect)"));
    // A member counts as outdated unless "function" follows on the same line: "var l =
    // pellam.locale;" matches, "pellam.locale(function(l) {" does not.
    static const QRegularExpression outdatedMember(QStringLiteral(
        "pellam\\.(pageCount|currentPageNumber|pageThumbnail|locale|preference|preferenceKeys)(?![^\\r\\n]*function)"));
    QFile script(file);
    // A script that cannot be read counts as None, so it does not force a replacement by itself.
    if (!script.open(QIODevice::ReadOnly))
        return ScriptApiUse::None;
    const QString text = QString::fromUtf8(script.readAll());
    if (!text.contains(usesApi))
        return ScriptApiUse::None;
    if (text.contains(outdatedHandler) || text.contains(outdatedMember))
        return ScriptApiUse::Outdated;
    return ScriptApiUse::Current;
}

bool VqWidgetUpgrader::copyWidget(const QString &targetFolder, const QString &sourceFolder)
{
    bool complete = true;
    const QFileInfoList entries = QDir(sourceFolder).entryInfoList(kWidgetEntries, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString target = targetFolder + QLatin1Char('/') + entry.fileName();
        bool copied = false;
        // mkdir() makes a single level, which is enough because the recursion has made the parent
        // folder first.
        if (entry.isDir())
            copied = (QFileInfo(target).isDir() || QDir().mkdir(target)) && copyWidget(target, entry.filePath());
        else
            copied = replaceFile(target, entry.filePath());
        // A failure is remembered but does not end the loop, so the remaining entries are still
        // copied.
        if (!copied) {
            qCDebug(lcAdaptors).noquote() << "Cannot copy widget file" << entry.filePath() << "to" << target;
            complete = false;
        }
    }
    return complete;
}

bool VqWidgetUpgrader::replaceFile(const QString &targetFile, const QString &sourceFile)
{
    QFile source(sourceFile);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QString temporary = temporaryNameFor(targetFile);
    // A leftover of an earlier run goes; NewOnly then refuses anything still in
    // the way, a planted link included, instead of writing through it.
    if (QFileInfo(temporary).isSymLink() || QFileInfo(temporary).isFile())
        QFile::remove(temporary);
    QFile copy(temporary);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    // The permissions are set on the temporary file, so the target already has them when the
    // rename puts it in place.
    const bool written = copyContent(source, copy) && copy.setPermissions(source.permissions());
    // Closed before the error check, so that an error raised while closing still leaves the old
    // file in place.
    copy.close();
    // rename() replaces the old file in one step, so it stays whole until the new one is complete.
    if (!written || copy.error() != QFileDevice::NoError
        || std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(targetFile).constData()) != 0) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}
