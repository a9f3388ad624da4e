/*
 * Copies one page between document folders, giving items and asset files new identifiers. The page
 * is loaded into memory, each item uuid gets a replacement in one map, assets are copied under
 * names taken from that map or added to it, and a last pass rewrites the attributes from it. The
 * order is fixed: the asset pass needs the old names to find the source files, and the last pass
 * needs the entries the asset pass adds. The page file itself is replaced only by the final
 * commit.
 */
#include "document/PageCopier.h"

#include "document/VqAssetPaths.h"
#include "document/VqPageFiles.h"
#include "document/VqRecursiveFileOperations.h"

#include "formats/VqSvgItemWriter.h"

#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqLog.h"

#include <QDir>
#include <QDomDocument>
#include <QDomAttr>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QList>
#include <QFileInfo>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QStringView>
#include <QSaveFile>
#include <QTextStream>
#include <QUrl>
#include <QUuid>

namespace {

const QString ActionFirstParameter = QStringLiteral("vq:actionFirstParameter");
const QString Href = QStringLiteral("xlink:href");

const QString Uuid = QStringLiteral("vq:uuid");

const QRegularExpression &uuidText()
{
    // Unanchored, so it finds uuids inside longer values, with or without braces around them.
    static const QRegularExpression pattern(
        QStringLiteral("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}"));
    return pattern;
}

// Every element of document below its root, in document order; walked
// without recursion, since a page may nest deeply.
QList<QDomElement> elementsBelowRoot(const QDomDocument &document)
{
    QList<QDomElement> elements;
    const QDomElement root = document.documentElement();
    QDomElement element = root.firstChildElement();
    while (!element.isNull()) {
        elements.append(element);
        QDomElement next = element.firstChildElement();
        // Without a child, climbs until an ancestor has a next sibling; reaching root leaves next
        // null, which ends the walk.
        for (QDomElement up = element; next.isNull() && up != root; up = up.parentNode().toElement())
            next = up.nextSiblingElement();
        element = next;
    }
    return elements;
}

} // namespace

void PageCopier::copyPage(const QUrl &from, int fromIndex, const QUrl &to, int toIndex)
{
    m_sourceFolder = from.toLocalFile();
    m_targetFolder = to.toLocalFile();
    QDomDocument page = loadSvgDocument(m_sourceFolder + QLatin1Char('/') + pageFileName(fromIndex));

    // Writes go to a temporary file that commit() puts in place of the old page. Opening it before
    // any asset is copied means a failure here leaves the target's assets untouched.
    QSaveFile target(m_targetFolder + QLatin1Char('/') + pageFileName(toIndex));
    if (!target.open(QIODevice::WriteOnly)) {
        qCDebug(lcDocument).noquote() << Q_FUNC_INFO << "can't open" << target.fileName() << "for writing";
        return;
    }
    renewItemUuids(page);
    renewAssets(page);
    renameItemReferences(page);
    {
        // The stream has its own scope so that its destructor flushes into target before commit().
        QTextStream out(&target);
        page.save(out, 0);
    }
    if (target.commit())
        qCDebug(lcDocument).noquote() << Q_FUNC_INFO;
    else
        qCDebug(lcDocument).noquote() << Q_FUNC_INFO << "can't write" << target.fileName() << target.errorString();
}

void PageCopier::renewAssets(QDomDocument &document)
{
    // Items are direct children of the root; groups name their members by uuid.
    for (QDomElement element = document.documentElement().firstChildElement(); !element.isNull();
         element = element.nextSiblingElement()) {
        qCDebug(lcDocument).noquote() << "Tag name of the next parsed element is" << element.tagName();
        renewElementAssets(element.tagName(), element);
    }
}

void PageCopier::renewElementAssets(const QString &tagName, QDomElement &element)
{
    if (tagName == QLatin1String("image") || tagName == QLatin1String("video") || tagName == QLatin1String("audio")) {
        renewAttribute(element, Href);
        renewAttribute(element, ActionFirstParameter);
    } else if (tagName == QLatin1String("foreignObject")) {
        renewForeignObjectAssets(element);
    } else if (tagName == QLatin1String("teacherGuide")) {
        for (QDomElement media = element.firstChildElement(QStringLiteral("media")); !media.isNull();
             media = media.nextSiblingElement(QStringLiteral("media")))
            renewAttribute(media, QStringLiteral("relativePath"));
    }
}

void PageCopier::renewForeignObjectAssets(QDomElement &element)
{
    if (element.attribute(QStringLiteral("requiredExtensions")) == VqSvgItemWriter::pdfRequiredExtensionsUri) {
        // The href, page number included, stays: the copy shows the same page of the same PDF.
        const QString href = element.attribute(Href);
        // An href "a.pdf#page=3" gives "a.pdf"; without "#page", indexOf() is -1 and left(-1)
        // keeps the whole string.
        const QString pdfPath = href.left(href.indexOf(QLatin1String("#page")));
        // A PDF already present under that name is kept, so several copied pages can share one
        // file.
        if (!QFileInfo::exists(m_targetFolder + QLatin1Char('/') + pdfPath))
            copyAsset(pdfPath, false);
    } else if (element.attribute(QStringLiteral("vq:type")) == QLatin1String("text")) {
        renewAttribute(element, ActionFirstParameter);
    } else {
        // A widget package is a folder; cp_rf copies it whole.
        renewAttribute(element, QStringLiteral("vq:src"));
    }
}

void PageCopier::renewAttribute(QDomElement &element, const QString &name)
{
    // Without this test an absent attribute would be added as an empty one, after a warning from
    // copyAsset().
    if (element.hasAttribute(name))
        element.setAttribute(name, copyAsset(element.attribute(name), true));
}

void PageCopier::renewItemUuids(const QDomDocument &document)
{
    m_newIdentifiers.clear();
    // The page's own uuid, on the root, is the caller's to renew.
    const QList<QDomElement> elements = elementsBelowRoot(document);
    for (const QDomElement &element : elements) {
        // Keys are lower-case, as the lookups are, so differing spellings of one uuid meet. A uuid
        // met twice keeps its first replacement.
        const QString uuid = element.attribute(Uuid).toLower();
        if (!uuid.isEmpty() && !m_newIdentifiers.contains(uuid))
            m_newIdentifiers.insert(uuid, QUuid::createUuid().toString(QUuid::WithoutBraces));
    }
}

void PageCopier::renameItemReferences(QDomDocument &document) const
{
    const QList<QDomElement> elements = elementsBelowRoot(document);
    for (const QDomElement &element : elements) {
        const QDomNamedNodeMap attributes = element.attributes();
        for (int i = 0; i < attributes.size(); ++i) {
            QDomAttr attribute = attributes.item(i).toAttr();
            const QString value = attribute.value();
            QString renamed;
            // The end of the part of value already carried into renamed. For "{old uuid}.png" the
            // match spans 1 to 37: renamed becomes "{" plus the new uuid, copied becomes 37, and
            // the rest, "}.png", is added after the loop.
            qsizetype copied = 0;
            for (const QRegularExpressionMatch &match : uuidText().globalMatch(value)) {
                // A uuid that is not in the map stays as it is. New uuids are not keys, so a name
                // already renewed by copyAsset() is not changed again.
                const auto renewal = m_newIdentifiers.constFind(match.captured().toLower());
                if (renewal == m_newIdentifiers.cend())
                    continue;
                renamed += QStringView(value).mid(copied, match.capturedStart() - copied);
                renamed += *renewal;
                copied = match.capturedEnd();
            }
            // Still 0 when nothing was replaced, so other attributes are not rewritten.
            if (copied > 0)
                attribute.setValue(renamed + value.mid(copied));
        }
    }
}

QString PageCopier::copyAsset(const QString &relativePath, bool renewIdentifier)
{
    static const QRegularExpression braces(QStringLiteral("\\{(.*)\\}"));
    // For "images/{AB}.png" the identifier is "ab"; the replacement below ignores case, so it
    // still finds "AB" in the path.
    const QString identifier = renewIdentifier ? braces.match(relativePath).captured(1).toLower() : QString();
    // An item's file takes the item's new uuid; another file one of its own, the same wherever the page names it.
    const QString newIdentifier = identifier.isEmpty()
        ? QString()
        : m_newIdentifiers.value(identifier, QUuid::createUuid().toString(QUuid::WithoutBraces));
    const QString newPath = identifier.isEmpty() ? relativePath
                                                 : QString(relativePath).replace(identifier, newIdentifier, Qt::CaseInsensitive);
    const QString source = VqAssetPaths::resolveInside(m_sourceFolder, relativePath);
    const QString target = VqAssetPaths::resolveInside(m_targetFolder, newPath);
    if (source.isEmpty() || target.isEmpty() || !QFileInfo::exists(source)) {
        qCWarning(lcDocument).noquote() << "Skipping asset" << relativePath << ": no file or folder inside"
                                        << m_sourceFolder << "or no place for it inside" << m_targetFolder;
        return relativePath;
    }
    // An identifier that is no item's enters the map only here, once the source is known to exist.
    // Later mentions then get the same new name, while a skipped file adds no entry.
    if (!identifier.isEmpty())
        m_newIdentifiers.insert(identifier, newIdentifier);
    // A picture file is shared with the copy (a hard link): replacing either later parts them.
    const QFileInfo sourceFile(source);
    const bool sharable = relativePath.startsWith(QLatin1String("images/")) && sourceFile.isFile()
        && !sourceFile.isSymLink() && !QFileInfo::exists(target);
    // The tests run in order: no folder is made here for an asset that cannot be shared, and a
    // failed link falls back to a full copy.
    if (!sharable || !QDir().mkpath(QFileInfo(target).path()) || !VqFileSystemUtils::shareFile(source, target))
        cp_rf(source, target);
    return newPath;
}
