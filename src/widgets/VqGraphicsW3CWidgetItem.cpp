#include "widgets/VqGraphicsW3CWidgetItem.h"

#include <QFile>
#include <QXmlStreamReader>

VqGraphicsW3CWidgetItem::VqGraphicsW3CWidgetItem(const QUrl &widgetUrl, QGraphicsItem *parent)
    : VqGraphicsWidgetItem(widgetUrl, parent)
{
    readConfiguration();
}

VqGraphicsW3CWidgetItem::~VqGraphicsW3CWidgetItem() = default;

VqGraphicsW3CWidgetItem::Metadata VqGraphicsW3CWidgetItem::metadata() const
{
    return m_metadata;
}

VqGraphicsWidgetItem *VqGraphicsW3CWidgetItem::createCopy() const
{
    return new VqGraphicsW3CWidgetItem(widgetUrl());
}

void VqGraphicsW3CWidgetItem::readConfiguration()
{
    QFile config(widgetUrl().toLocalFile() + QStringLiteral("/config.xml"));
    if (!config.open(QIODevice::ReadOnly))
        return;
    QXmlStreamReader xml(&config);
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("widget"))
            continue;
        if (xml.name() == QLatin1String("name")) {
            m_metadata.name = xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
        } else {
            if (xml.name() == QLatin1String("content")) {
                const QString start = xml.attributes().value(QLatin1String("src")).toString();
                if (!start.isEmpty())
                    setMainHtmlFileName(start);
            }
            xml.skipCurrentElement();
        }
    }
}

// Wrapper widgets: packages the program writes around plug-in content and captured HTML.

#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqLog.h"
#include "foundation/VqPlatformUtils.h"
#include "foundation/VqSettings.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QUrl>

namespace {

/// The "npapi-wrapper" templates of the etc folder, read once per run.
struct WrapperTemplates
{
    bool loaded = false;
    QMap<QString, QString> pages; // HTML templates by MIME type and by extension
    QString configuration;        // the config.xml template
};

const WrapperTemplates &loadWrapperTemplates()
{
    static WrapperTemplates store;
    if (store.loaded)
        return store;
    store.pages.clear();
    const QString folder = VqPlatformUtils::applicationTemplateDirectory();
    const QStringList names = QDir(folder).entryList();
    for (const QString &name : names) {
        if (!name.startsWith(QLatin1String("npapi-wrapper"))
            || !(name.endsWith(QLatin1String(".htm")) || name.endsWith(QLatin1String(".html"))))
            continue;
        const QString text = VqFileSystemUtils::readTextFile(folder + QLatin1Char('/') + name);
        if (text.isEmpty())
            continue;
        // "npapi-wrapper.<type>.<subtype>.<extension>.htm" serves both the MIME type and the extension.
        const QStringList parts = name.split(QLatin1Char('.'));
        const int n = parts.size();
        if (n <= 3)
            continue;
        store.pages.insert(parts.at(n - 4) + QLatin1Char('/') + parts.at(n - 3), text);
        store.pages.insert(parts.at(n - 2), text);
    }
    store.configuration = VqFileSystemUtils::readTextFile(folder + QStringLiteral("/npapi-wrapper.config.xml"));
    store.loaded = true;
    return store;
}

// Outside text (a downloaded address, a dropped file's name) must stay text in
// both the wrapper page, which holds the board's script object, and config.xml,
// whose content src it could otherwise rewrite. Templates quote with either mark.
QString escapedForMarkup(const QString &text)
{
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&#39;"));
}

/// Writes text to path as UTF-8 in full, or logs warning + path and gives false.
bool writeWrapperFile(const QString &path, const QString &text, const char *warning)
{
    const QByteArray bytes = text.toUtf8();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qCWarning(lcWidgets).noquote() << QLatin1String(warning) + path;
        return false;
    }
    return true;
}

} // namespace

QString VqGraphicsW3CWidgetItem::createPluginWrapper(const QString &url, const QString &mimeType, const QSize &size,
                                                     const QString &name)
{
    const QDir folder(VqSettings::userInteractiveContentDirectory() + QLatin1Char('/') + tr("Web"));
    return writePluginWrapper(url, folder, mimeType, size, name);
}

QString VqGraphicsW3CWidgetItem::writePluginWrapper(const QString &url, const QDir &folder, const QString &mimeType,
                                                    const QSize &size, const QString &name)
{
    // removeFileScheme knows "file:///" only; every local URL form must give an absolute path here.
    const QString source = url.startsWith(QLatin1String("file:")) ? QUrl(url).toLocalFile()
                                                                    : VqFileSystemUtils::removeFileScheme(url);
    const bool sourceIsFile = QFileInfo(source).isFile();
    const QString u = sourceIsFile ? QFileInfo(source).fileName() : source;
    const QString widgetName = name.isEmpty() ? QFileInfo(source).baseName() : name;

    const WrapperTemplates &templates = loadWrapperTemplates();
    QString page;
    if (!mimeType.isEmpty() && templates.pages.contains(mimeType))
        page = templates.pages.value(mimeType);
    else
        page = templates.pages.value(VqFileSystemUtils::extension(u));
    if (page.isEmpty())
        return QString();

    const QString width = QString::number(size.width());
    const QString height = QString::number(size.height());
    const QString markupUrl = escapedForMarkup(u);
    page.replace(QLatin1String("{in.url}"), markupUrl)
        .replace(QLatin1String("{in.width}"), width)
        .replace(QLatin1String("{in.height}"), height);
    QString configuration = templates.configuration;
    configuration.replace(QLatin1String("{in.id}"), markupUrl)
        .replace(QLatin1String("{in.url}"), markupUrl)
        .replace(QLatin1String("{in.width}"), width)
        .replace(QLatin1String("{in.height}"), height)
        .replace(QLatin1String("{in.name}"), escapedForMarkup(widgetName))
        .replace(QLatin1String("{in.startFile}"), QLatin1String("index.htm"));

    if (!folder.exists())
        folder.mkpath(QStringLiteral("."));
    const QString widgetPath = folder.path() + QLatin1Char('/') + widgetName + QLatin1String(".wgt");
    if (QFileInfo::exists(widgetPath) && !VqFileSystemUtils::deleteDir(widgetPath))
        qCWarning(lcWidgets).noquote() << QStringLiteral("Cannot delete old widget ") + widgetPath;
    QDir().mkpath(widgetPath);
    if (sourceIsFile)
        QFile::copy(source, widgetPath + QLatin1Char('/') + u);

    if (!writeWrapperFile(widgetPath + QStringLiteral("/config.xml"), configuration, "Cannot open file ")
        || !writeWrapperFile(widgetPath + QStringLiteral("/index.htm"), page, "Cannot open file "))
        return QString();
    return widgetPath;
}

QString VqGraphicsW3CWidgetItem::writeHtmlWrapper(const QString &html, const QDir &folder, const QSize &size,
                                                  const QString &name)
{
    const QString widgetPath = VqFileSystemUtils::nextAvailableFileName(
        folder.path() + QLatin1Char('/') + name + QLatin1String(".wgt"), QString());
    QDir().mkpath(widgetPath);

    const QString xmlName = escapedForMarkup(name);
    const QString configuration =
        QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n")
        + QLatin1String("<widget xmlns=\"") + VqSettings::widgetsNamespaceUri + QLatin1String("\"\n")
        + QLatin1String("    xmlns:vq=\"") + VqSettings::widgetNamespaceUri + QLatin1String("\"\n")
        + QLatin1String("    id=\"") + VqSettings::widgetIdPrefix + xmlName + QLatin1String("\"\n")
        + QLatin1String("    version=\"2.0\"\n")
        + QLatin1String("    width=\"") + QString::number(size.width()) + QLatin1String("\"\n")
        + QLatin1String("    height=\"") + QString::number(size.height()) + QLatin1String("\"\n")
        + QLatin1String("    vq:resizable=\"true\">\n")
        + QLatin1String("  <name>") + xmlName + QLatin1String("</name>\n")
        + QLatin1String("  <content src=\"") + xmlName + QLatin1String(".html\"/>\n")
        + QLatin1String("</widget>\n");
    if (!writeWrapperFile(widgetPath + QStringLiteral("/config.xml"), configuration, "Cannot open file "))
        return QString();

    const QString page =
        QLatin1String("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">\n")
        + QLatin1String("<html>\n")
        + QLatin1String("<head>\n")
        + QLatin1String("    <meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\">\n")
        + QLatin1String("</head>\n")
        + QLatin1String("  <body>\n")
        + html + QLatin1Char('\n')
        + QLatin1String("  </body>\n")
        + QLatin1String("</html>\n");
    if (!writeWrapperFile(widgetPath + QLatin1Char('/') + name + QLatin1String(".html"), page, "cannot open file "))
        return QString();
    return widgetPath;
}

bool VqGraphicsW3CWidgetItem::hasWrapperTemplate(const QString &mimeType)
{
    return loadWrapperTemplates().pages.contains(mimeType);
}
