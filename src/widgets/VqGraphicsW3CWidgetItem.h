#pragma once
#include "widgets/VqGraphicsWidgetItem.h"

#include <QLocale>
#include <QMap>
#include <QPointer>
#include <QSize>
#include <QString>

class QDir;
class QDomElement;
class VqW3CWidgetAPI;

/// A W3C widget package (a folder, as a rule "<name>.wgt") on a page. Its
/// constructor reads the package's "config.xml": nominal size, identity,
/// resizable and freezable flags, roles, start file, localized name and
/// description, author and declared preferences. Its page sees "widget"
/// (VqW3CWidgetAPI) besides "pellam".
///
/// The static wrapper services make widget packages around other content: a
/// plug-in file or address (templates "npapi-wrapper.*" in the program's etc
/// folder) and captured HTML.
class VqGraphicsW3CWidgetItem final : public VqGraphicsWidgetItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqGraphicsW3CWidgetItem)
public:
    /// What "config.xml" says of the widget.
    struct Metadata
    {
        QString id;
        QString name;
        QString description;
        QString author;
        QString authorEmail;
        QString authorHref;
        QString version;
    };
    /// A preference "config.xml" declares: its default value and whether the page may change it.
    struct PreferenceValue
    {
        bool readonly = false;
        QString value;
    };

    explicit VqGraphicsW3CWidgetItem(const QUrl &widgetUrl, QGraphicsItem *parent = nullptr,
                                     WebView webView = WebView::Live);
    ~VqGraphicsW3CWidgetItem() override;

    Metadata metadata() const;
    /// metadata().name.
    QString metadataName() const override;
    QMap<QString, PreferenceValue> declaredPreferences() const;
    /// The page's "widget" object; null before the item first joins a page.
    VqW3CWidgetAPI *widgetApi() const;

    /// Emits the widget object's onremove().
    void notifyRemoval() override;
    /// onenter() while the selector or the play tool is current.
    void sendEnterEvent() override;
    void sendLeaveEvent() override;

    /// A copy for the same package, with this item's uuid and parameters.
    VqItem *deepCopy() override;
    /// Position, transform, movable and selectable, layer kind, lock, display
    /// visibility, stored z, source URL, size, preferences, data store, z
    /// value, snapshot and frozen state.
    void copyParametersTo(VqItem *copy) const override;

    /// The text of the first tagName element below element whose "xml:lang"
    /// matches locale (its name with "-" for "_", or its two-letter language),
    /// when there are several; else of the first one; "" without any.
    static QString localizedChildText(const QDomElement &element, const QString &tagName, const QLocale &locale);
    /// The locale's name as widgets read it: "-" in place of its third character (fr-FR).
    static QString languageTag(const QLocale &locale);

    /// writePluginWrapper() in the user's interactive content folder's "Web" folder.
    static QString createPluginWrapper(const QString &url, const QString &mimeType, const QSize &size,
                                       const QString &name);
    /// A wrapper widget "<name>.wgt" in folder around the plug-in content at url
    /// (a file, copied into the package, or an address), from the template for
    /// mimeType, else for url's extension; its path, or "" when there is no
    /// template or a file cannot be written.
    static QString writePluginWrapper(const QString &url, const QDir &folder, const QString &mimeType,
                                      const QSize &size, const QString &name);
    /// A widget "<name>.wgt" (or the next free numbered name) in folder whose
    /// page holds html; its path, or "" when a file cannot be written.
    static QString writeHtmlWrapper(const QString &html, const QDir &folder, const QSize &size,
                                    const QString &name);
    /// Whether a wrapper template serves mimeType (a MIME type or an extension).
    static bool hasWrapperTemplate(const QString &mimeType);

protected:
    VqGraphicsWidgetItem *createCopy(WebView webView) const override;

private Q_SLOTS:
    /// The base registration, then the "widget" object, once.
    void registerAPI() override;

private:
    /// Reads "config.xml" of the package; a missing or unreadable file leaves the defaults.
    void readConfiguration();

    Metadata m_metadata;
    QPointer<VqW3CWidgetAPI> m_widgetApi; // child of the item
    QMap<QString, PreferenceValue> m_declaredPreferences;
};
