#pragma once
#include <QString>
#include <QStringView>

#include <optional>

class QXmlStreamReader;

/// The attributes of the page reader's current start element, looked up by the
/// namespace they belong to, for the page reader and its element readers.
/// Holds the file's version number, which chooses the namespace of the
/// program's own attributes. Views stay valid until the stream moves on.
class VqSvgAttributeSource final
{
public:
    /// Where an attribute lives.
    enum class Space {
        None,  ///< no namespace ("x", "transform", "points", ...)
        Own,   ///< the program's own attributes: the attribute namespace of the file
        XLink, ///< VqSvgSubsetAdaptor::xlinkNamespaceUri ("href")
    };

    /// Over the reader's stream (not owned, outlives this). Version 40100 until
    /// the root element sets it.
    explicit VqSvgAttributeSource(const QXmlStreamReader &xml);

    /// The file version number (VqSvgSubsetAdaptor::fileVersionNumber); also
    /// selects the attribute namespace (namespaceUriForVersion).
    void setFileVersion(int versionNumber);
    int fileVersion() const;

    /// The attribute's text, empty or not; nullopt when the current start
    /// element has no such attribute.
    std::optional<QStringView> find(Space space, QLatin1String name) const;
    /// The attribute's text; empty when absent.
    QStringView value(Space space, QLatin1String name) const;

private:
    QStringView namespaceOf(Space space) const;

    const QXmlStreamReader &m_xml;
    int m_fileVersion = 40100;
    QString m_attributeNamespace;
};
