/*
 * Swaps uuids in a page's bytes and gives the files they name matching new names. The constructor
 * scans the source's media folders once into an index from uuid to files. With it identitiesIn()
 * picks the uuids that may change; renewed() makes a new uuid for each chosen one, has
 * giveFilesNewName() provide the files and splices the new text into the page. Renewed uuids
 * gather over the pages handled by one object, so isRenewedName() answers fully only after the
 * last page.
 */
#include "document/VqItemUuidRenewal.h"

#include "document/VqAssetPaths.h"
#include "document/VqPageUuids.h"

#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqLog.h"

#include <QDir>
#include <QFileInfo>
#include <QFileInfoList>
#include <QStringList>
#include <QUuid>

#include <algorithm>

namespace {
// The folders of a document whose files pages name; "objects" holds PDFs and widget objects.
const QStringList mediaFolders{QStringLiteral("images"),  QStringLiteral("objects"), QStringLiteral("widgets"),
                               QStringLiteral("videos"),  QStringLiteral("audios"),  QStringLiteral("files"),
                               QStringLiteral("teacherGuideObjects")};
const QByteArray uuidAttribute("uuid=\"");

// The uuids in a file name, with or without braces, lower-cased.
QSet<QString> uuidsInName(const QString &name)
{
    QSet<QString> uuids;
    const QByteArray bytes = name.toLatin1();
    VqPageUuids::forEach(bytes, [&](qsizetype offset) { uuids.insert(VqPageUuids::at(bytes, offset)); });
    return uuids;
}
} // namespace

VqItemUuidRenewal::VqItemUuidRenewal(const QString &sourceFolder, const QString &targetFolder)
    : m_sourceFolder(sourceFolder)
    , m_targetFolder(targetFolder)
{
    indexSourceFiles();
}

// Runs once, from the constructor: entries that appear later are not indexed, among them the
// renamed files when source and target are one folder.
void VqItemUuidRenewal::indexSourceFiles()
{
    for (const QString &folder : mediaFolders) {
        const QFileInfoList entries = QDir(m_sourceFolder + QLatin1Char('/') + folder)
                                          .entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QFileInfo &entry : entries) {
            // A link gets no entry, so renewing its uuid makes no renamed file for it.
            if (entry.isSymLink())
                continue;
            const bool isPdf = entry.isFile() && entry.suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
            const QSet<QString> uuids = uuidsInName(entry.fileName());
            for (const QString &uuid : uuids) {
                m_filesByUuid.insert(uuid, folder + QLatin1Char('/') + entry.fileName());
                if (isPdf)
                    m_pdfUuids.insert(uuid);
            }
        }
    }
}

QSet<QString> VqItemUuidRenewal::identitiesIn(const QByteArray &page) const
{
    QSet<QString> identities;
    VqPageUuids::forEach(page, [&](qsizetype offset) {
        const QString uuid = VqPageUuids::at(page, offset);
        // Tested first, so a uuid that names a PDF stays even where it is also an item's attribute
        // value.
        if (m_pdfUuids.contains(uuid))
            return;
        // The six bytes before the uuid decide, so a prefixed vq:uuid=" counts too.
        const bool itemUuid = offset >= uuidAttribute.size()
            && page.mid(offset - uuidAttribute.size(), uuidAttribute.size()) == uuidAttribute;
        if (itemUuid || m_filesByUuid.contains(uuid))
            identities.insert(uuid);
    });
    return identities;
}

QByteArray VqItemUuidRenewal::renewed(const QByteArray &page, const std::function<bool(const QString &)> &mustRenew)
{
    QHash<QString, QByteArray> newUuids;
    const QSet<QString> identities = identitiesIn(page);
    for (const QString &uuid : identities) {
        if (!mustRenew(uuid))
            continue;
        const QString newUuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        newUuids.insert(uuid, newUuid.toLatin1());
        giveFilesNewName(uuid, newUuid);
        m_renewed.insert(uuid);
    }
    if (newUuids.isEmpty())
        return page;
    QByteArray result;
    result.reserve(page.size());
    qsizetype copied = 0;
    VqPageUuids::forEach(page, [&](qsizetype offset) {
        // at() lower-cases, so a uuid the page writes in capitals still finds its key.
        const auto renewal = newUuids.constFind(VqPageUuids::at(page, offset));
        if (renewal == newUuids.cend())
            return;
        // With copied at 0 and a renewed uuid at 100, bytes 0 to 99 and the new 36 characters are
        // appended, and copied becomes 136. Old and new text are equally long, so the page keeps
        // its size.
        result.append(page.constData() + copied, offset - copied).append(*renewal);
        copied = offset + renewal->size();
    });
    return result.append(page.constData() + copied, page.size() - copied);
}

bool VqItemUuidRenewal::isRenewedName(const QString &fileName) const
{
    const QSet<QString> uuids = uuidsInName(fileName);
    return std::any_of(uuids.cbegin(), uuids.cend(), [this](const QString &uuid) { return m_renewed.contains(uuid); });
}

void VqItemUuidRenewal::giveFilesNewName(const QString &uuid, const QString &newUuid) const
{
    // One uuid can name several entries, such as a widget's folder and its snapshot picture.
    const QStringList files = m_filesByUuid.values(uuid);
    for (const QString &file : files) {
        // The uuid is lower-case, but the name on disk may use capitals.
        const QString renamed = QString(file).replace(uuid, newUuid, Qt::CaseInsensitive);
        const QString source = VqAssetPaths::resolveInside(m_sourceFolder, file);
        const QString target = VqAssetPaths::resolveInside(m_targetFolder, renamed);
        if (source.isEmpty() || target.isEmpty() || QFileInfo::exists(target)) {
            qCWarning(lcDocument).noquote() << "cannot give" << file << "the name" << renamed;
            continue;
        }
        const QFileInfo sourceInfo(source);
        const bool given = sourceInfo.isDir()
            ? VqFileSystemUtils::copyDir(source, target, false)
            : QDir().mkpath(QFileInfo(target).path()) && VqFileSystemUtils::shareFile(source, target);
        if (!given)
            qCWarning(lcDocument).noquote() << "cannot give" << file << "the name" << renamed;
    }
}
