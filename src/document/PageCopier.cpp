#include "document/PageCopier.h"

#include "document/VqAssetPaths.h"
#include "document/VqPageFiles.h"
#include "document/VqRecursiveFileOperations.h"

#include "formats/VqSvgItemWriter.h"

#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqLog.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>
#include <QUrl>
#include <QUuid>

namespace {

const QString ActionFirstParameter = QStringLiteral("vq:actionFirstParameter");
const QString Href = QStringLiteral("xlink:href");

// Replaces the span from the first "{" to the last "}" with a new uuid; a path
// without braces stays as it is.
QString withNewIdentifier(const QString &path)
{
    static const QRegularExpression braces(QStringLiteral("\\{.*\\}"));
    const QRegularExpressionMatch match = braces.match(path);
    if (!match.hasMatch())
        return path;
    return QString(path).replace(match.capturedStart(), match.capturedLength(),
                                 QUuid::createUuid().toString(QUuid::WithBraces));
}

} // namespace

void PageCopier::copyPage(const QUrl &from, int fromIndex, const QUrl &to, int toIndex)
{
    m_sourceFolder = from.toLocalFile();
    m_targetFolder = to.toLocalFile();
    QDomDocument page = loadSvgDocument(m_sourceFolder + QLatin1Char('/') + pageFileName(fromIndex));

    QSaveFile target(m_targetFolder + QLatin1Char('/') + pageFileName(toIndex));
    if (!target.open(QIODevice::WriteOnly)) {
        qCDebug(lcDocument).noquote() << Q_FUNC_INFO << "can't open" << target.fileName() << "for writing";
        return;
    }
    renewAssets(page);
    {
        QTextStream out(&target);
        page.save(out, 0);
    }
    if (target.commit())
        qCDebug(lcDocument).noquote() << Q_FUNC_INFO;
    else
        qCDebug(lcDocument).noquote() << Q_FUNC_INFO << "can't write" << target.fileName() << target.errorString();
}

void PageCopier::renewAssets(QDomDocument &document) const
{
    // Items are direct children of the root; groups name their members by uuid.
    for (QDomElement element = document.documentElement().firstChildElement(); !element.isNull();
         element = element.nextSiblingElement()) {
        qCDebug(lcDocument).noquote() << "Tag name of the next parsed element is" << element.tagName();
        renewElementAssets(element.tagName(), element);
    }
}

void PageCopier::renewElementAssets(const QString &tagName, QDomElement &element) const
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

void PageCopier::renewForeignObjectAssets(QDomElement &element) const
{
    if (element.attribute(QStringLiteral("requiredExtensions")) == VqSvgItemWriter::pdfRequiredExtensionsUri) {
        // The href, page number included, stays: the copy shows the same page of the same PDF.
        const QString href = element.attribute(Href);
        const QString pdfPath = href.left(href.indexOf(QLatin1String("#page")));
        if (!QFileInfo::exists(m_targetFolder + QLatin1Char('/') + pdfPath))
            copyAsset(pdfPath, false);
    } else if (element.attribute(QStringLiteral("vq:type")) == QLatin1String("text")) {
        renewAttribute(element, ActionFirstParameter);
    } else {
        // A widget package is a folder; cp_rf copies it whole.
        renewAttribute(element, QStringLiteral("vq:src"));
    }
}

void PageCopier::renewAttribute(QDomElement &element, const QString &name) const
{
    if (element.hasAttribute(name))
        element.setAttribute(name, copyAsset(element.attribute(name), true));
}

QString PageCopier::copyAsset(const QString &relativePath, bool renewIdentifier) const
{
    const QString newPath = renewIdentifier ? withNewIdentifier(relativePath) : relativePath;
    const QString source = VqAssetPaths::resolveInside(m_sourceFolder, relativePath);
    const QString target = VqAssetPaths::resolveInside(m_targetFolder, newPath);
    if (source.isEmpty() || target.isEmpty() || !QFileInfo::exists(source)) {
        qCWarning(lcDocument).noquote() << "Skipping asset" << relativePath << ": no file or folder inside"
                                        << m_sourceFolder << "or no place for it inside" << m_targetFolder;
        return relativePath;
    }
    // A picture file is shared with the copy (a hard link): replacing either later parts them.
    const QFileInfo sourceFile(source);
    const bool sharable = relativePath.startsWith(QLatin1String("images/")) && sourceFile.isFile()
        && !sourceFile.isSymLink() && !QFileInfo::exists(target);
    if (!sharable || !QDir().mkpath(QFileInfo(target).path()) || !VqFileSystemUtils::shareFile(source, target))
        cp_rf(source, target);
    return newPath;
}
