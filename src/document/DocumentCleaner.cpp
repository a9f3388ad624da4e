/*
 * Removes Flash files and unused assets from a document folder. The page files are read first and
 * each braced identifier they mention goes into one map; the asset folders are then listed into a
 * second map, and what is found only there is deleted. That order matters: one unreadable page
 * ends the run before any asset is listed, since its references are unknown. Flash files and
 * unnamed widget objects do not wait for this and go before or during the reading.
 */
#include "document/DocumentCleaner.h"

#include "document/VqAssetPaths.h"
#include "document/VqPageFiles.h"
#include "document/VqPersistenceManager.h"
#include "document/VqRecursiveFileOperations.h"

#include "foundation/VqLog.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace {

// Only entries of these folders can be deleted as unreferenced. A folder added here needs its
// references recorded in recordElementReferences() too, or its assets would look unused.
const QString AssetFolders = QStringLiteral("audios,images,videos,teacherGuideObjects,widgets");

// The last "{...}" group of name, braces included, or "".
QString identifierOf(const QString &name)
{
    // The lookahead refuses a brace that another opening brace follows, so "widgets/{a1}/{b2}.png"
    // gives "{b2}". At least one character must stand between the braces.
    static const QRegularExpression lastBraceGroup(QStringLiteral("\\{.(?!.*\\{).*\\}"));
    return lastBraceGroup.match(name).captured(0);
}

// Every occurrence of prefix in text, each up to the next double quote.
QStringList quotedPathsIn(const QString &text, const QString &prefix)
{
    QStringList paths;
    for (qsizetype start = text.indexOf(prefix); start >= 0; start = text.indexOf(prefix, start + 1)) {
        // Text without a closing quote yields everything to its end, as mid() takes -1 for the
        // rest.
        const qsizetype end = text.indexOf(QLatin1Char('"'), start);
        paths.append(text.mid(start, end < 0 ? -1 : end - start));
    }
    return paths;
}

// The element after element in document order, within root; null at the end.
QDomElement nextInDocumentOrder(const QDomElement &element, const QDomElement &root)
{
    const QDomElement child = element.firstChildElement();
    if (!child.isNull())
        return child;
    // Climbs until an ancestor has a next sibling. The test against root comes first, so siblings
    // of root are never visited.
    for (QDomElement ancestor = element; ancestor != root; ancestor = ancestor.parentNode().toElement()) {
        const QDomElement sibling = ancestor.nextSiblingElement();
        if (!sibling.isNull())
            return sibling;
    }
    return {};
}

} // namespace

void DocumentCleaner::cleanDocuments(const QList<QUrl> &folders)
{
    for (const QUrl &folder : folders)
        DocumentCleaner().cleanFolder(folder);
}

void DocumentCleaner::cleanFolder(const QUrl &folder)
{
    // A URL that is not a local file gives an empty path here, which the check below turns away.
    m_documentFolder = folder.toLocalFile();
    m_referencedAssets.clear();
    m_presentAssets.clear();
    // An empty path would make QDir work on the current folder.
    if (m_documentFolder.isEmpty() || !QFileInfo(m_documentFolder).isDir())
        return;
    removeFlashFiles();
    if (!collectReferences())
        return;
    collectPresentAssets();
    removeUnreferencedAssets();
    qCDebug(lcDocument) << "Ok on cure";
}

void DocumentCleaner::removeFlashFiles() const
{
    // Name filters ignore case by default, so "A.SWF" matches too; subfolders are not searched.
    const QFileInfoList files = QDir(m_documentFolder).entryInfoList({QStringLiteral("*.swf")}, QDir::Files);
    for (const QFileInfo &file : files)
        rm_rf(file.absoluteFilePath());
}

bool DocumentCleaner::collectReferences()
{
    const QStringList pages = VqPersistenceManager::pageFileNames(m_documentFolder);
    for (const QString &page : pages) {
        const QDomElement root = loadSvgDocument(m_documentFolder + QLatin1Char('/') + page).documentElement();
        // A page that cannot be read may name any asset.
        if (root.isNull()) {
            qCDebug(lcDocument).noquote() << "Not cleaning" << m_documentFolder << ": cannot read" << page;
            return false;
        }
        collectPageReferences(root);
    }
    return true;
}

void DocumentCleaner::collectPageReferences(const QDomElement &root)
{
    // Every element counts, however deep: a reference missed here would get its
    // asset deleted. Walked without recursion, since a page may nest deeply.
    for (QDomElement element = root.firstChildElement(); !element.isNull();
         element = nextInDocumentOrder(element, root)) {
        qCDebug(lcDocument).noquote() << "Tag name of the next parsed element is" << element.tagName();
        recordElementReferences(element);
    }
}

void DocumentCleaner::recordElementReferences(const QDomElement &element)
{
    const QString tagName = element.tagName();
    if (tagName == QLatin1String("video") || tagName == QLatin1String("audio") || tagName == QLatin1String("image")) {
        recordReference(element.attribute(QStringLiteral("xlink:href")));
    } else if (tagName == QLatin1String("foreignObject")) {
        recordForeignObjectReferences(element);
    } else if (tagName == QLatin1String("teacherGuide")) {
        for (QDomElement media = element.firstChildElement(QStringLiteral("media")); !media.isNull();
             media = media.nextSiblingElement(QStringLiteral("media")))
            recordReference(media.attribute(QStringLiteral("relativePath")));
    }
    // Read for every tag, not just the cases above; a missing attribute reads as empty and records
    // nothing.
    recordReference(element.attribute(QStringLiteral("vq:actionFirstParameter")));
}

void DocumentCleaner::recordForeignObjectReferences(const QDomElement &element)
{
    if (element.attribute(QStringLiteral("vq:type")) != QLatin1String("text"))
        recordReference(element.attribute(QStringLiteral("vq:src")));
    // A missing source would give "/objects", which is refused as absolute and would log a
    // needless warning.
    if (element.hasAttribute(QStringLiteral("vq:src")))
        removeUnnamedWidgetObjects(element);
    // The content is searched as a string, not parsed: src="images/{1a}.png" yields
    // images/{1a}.png, so "{1a}" is recorded.
    const QString html = element.firstChildElement(QStringLiteral("itemTextContent")).text();
    for (const QString &path : quotedPathsIn(html, QStringLiteral("images/")))
        recordReference(path);
}

void DocumentCleaner::recordReference(const QString &path)
{
    // Only the identifier is compared later. A path without one is dropped, as
    // collectPresentAssets() records no asset without one either.
    const QString identifier = identifierOf(path);
    if (!identifier.isEmpty())
        m_referencedAssets.insert(identifier, path);
}

void DocumentCleaner::removeUnnamedWidgetObjects(const QDomElement &widget) const
{
    const QString objectsFolder = VqAssetPaths::resolveInside(
        m_documentFolder, widget.attribute(QStringLiteral("vq:src")) + QLatin1String("/objects"));
    // Lying inside the document is not enough: a source of "images" would resolve to
    // images/objects, so the folder must also be below widgets before its files are deleted.
    if (objectsFolder.isEmpty()
        || !VqAssetPaths::liesInside(objectsFolder, m_documentFolder + QLatin1String("/widgets"))) {
        qCWarning(lcDocument).noquote() << "Not cleaning the objects of widget"
                                        << widget.attribute(QStringLiteral("vq:src"))
                                        << ": it lies outside the widgets folder of" << m_documentFolder;
        return;
    }
    QStringList named;
    const QDomNodeList preferences = widget.elementsByTagName(QStringLiteral("vq:preference"));
    for (int i = 0; i < preferences.size(); ++i)
        named += quotedPathsIn(preferences.item(i).toElement().attribute(QStringLiteral("value")),
                               QStringLiteral("objects/"));
    // Links are left out of the list and so are not deleted. A file "a.png" is kept when a
    // preference names exactly "objects/a.png", case included.
    const QFileInfoList files = QDir(objectsFolder).entryInfoList(QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo &file : files) {
        if (!named.contains(QLatin1String("objects/") + file.fileName()))
            rm_rf(file.absoluteFilePath());
    }
}

void DocumentCleaner::collectPresentAssets()
{
    const QStringList folderNames = AssetFolders.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &name : folderNames) {
        const QString folder = m_documentFolder + QLatin1Char('/') + name;
        if (!QFileInfo(folder).isDir())
            continue;
        // A linked asset folder could lead anywhere.
        if (!VqAssetPaths::liesInside(folder, m_documentFolder)) {
            qCWarning(lcDocument).noquote() << "Not cleaning" << folder << ": it lies outside the document";
            continue;
        }
        // Folders count as well as files: a widget can be a whole folder, which goes as one.
        const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QFileInfo &entry : entries) {
            const QString identifier = identifierOf(entry.fileName());
            if (!identifier.isEmpty())
                m_presentAssets.insert(identifier, entry.absoluteFilePath());
        }
    }
}

void DocumentCleaner::removeUnreferencedAssets() const
{
    for (auto asset = m_presentAssets.cbegin(); asset != m_presentAssets.cend(); ++asset) {
        if (m_referencedAssets.contains(asset.key()))
            continue;
        const QFileInfo info(asset.value());
        // The snapshot has no braces in its name, so collectPresentAssets() did not record it and
        // it has to go along with its widget.
        if (info.fileName().endsWith(QLatin1String(".wgt"))) {
            // The widget's snapshot sits beside it: "{uuid}.wgt" has "uuid.png".
            QString snapshot = info.fileName();
            snapshot.remove(QLatin1Char('{')).remove(QLatin1Char('}')).replace(QLatin1String(".wgt"), QLatin1String(".png"));
            const QString snapshotPath = info.absolutePath() + QLatin1Char('/') + snapshot;
            if (QFileInfo::exists(snapshotPath))
                rm_rf(snapshotPath);
        }
        rm_rf(asset.value());
        // An asset folder left without entries goes as well; rmdir() itself refuses a folder that
        // still holds something.
        if (QDir(info.absolutePath()).isEmpty())
            QDir().rmdir(info.absolutePath());
    }
}
