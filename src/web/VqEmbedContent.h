#pragma once
#include <QString>
#include <QUrl>

/// One embeddable content of a web page: an oEmbed description or an iframe.
/// Sizes are in pixels; a plain value.
class VqEmbedContent final
{
public:
    /// Values of type(); any other value is an unknown kind.
    enum Type : int { PHOTO = 1, VIDEO = 2, LINK = 3, RICH = 4, IFRAME = 5 };

    /// The enumerator's name, "UNKNOWN" for any other value.
    QString typeName() const;
    /// The type an oEmbed type text names (exact, case-sensitive), 0 for any other.
    static int typeFromText(const QString &text);

    int type() const { return m_type; }
    QString title() const { return m_title; }
    QString authorName() const { return m_authorName; }
    QUrl authorUrl() const { return m_authorUrl; }
    QString providerName() const { return m_providerName; }
    QUrl providerUrl() const { return m_providerUrl; }
    QUrl thumbnailUrl() const { return m_thumbnailUrl; }
    int thumbnailWidth() const { return m_thumbnailWidth; }
    int thumbnailHeight() const { return m_thumbnailHeight; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    /// The HTML that shows the content.
    QString html() const { return m_html; }
    QUrl url() const { return m_url; }

    void setType(int type) { m_type = type; }
    void setTitle(const QString &title) { m_title = title; }
    void setAuthorName(const QString &name) { m_authorName = name; }
    void setAuthorUrl(const QUrl &url) { m_authorUrl = url; }
    void setProviderName(const QString &name) { m_providerName = name; }
    void setProviderUrl(const QUrl &url) { m_providerUrl = url; }
    void setThumbnailUrl(const QUrl &url) { m_thumbnailUrl = url; }
    void setThumbnailWidth(int width) { m_thumbnailWidth = width; }
    void setThumbnailHeight(int height) { m_thumbnailHeight = height; }
    void setWidth(int width) { m_width = width; }
    void setHeight(int height) { m_height = height; }
    void setHtml(const QString &html) { m_html = html; }
    void setUrl(const QUrl &url) { m_url = url; }

private:
    int m_type = 0;
    QString m_title; // also tells oEmbed records apart
    QString m_authorName;
    QUrl m_authorUrl;
    QString m_providerName;
    QUrl m_providerUrl;
    QUrl m_thumbnailUrl;
    int m_thumbnailWidth = 0;
    int m_thumbnailHeight = 0;
    int m_width = 0;
    int m_height = 0;
    QString m_html;
    QUrl m_url;
};
