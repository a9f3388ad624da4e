#pragma once
#include <QString>

/// The namespaces of IWB packages (content.xml).
namespace VqIwbNamespaces {
/// The IWB v1p0 namespace: the default namespace of content.xml, prefix "iwb".
inline const QString iwb = QStringLiteral("http://www.imsglobal.org/xsd/iwb_v1p0");
inline const QString iwbPrefix = QStringLiteral("iwb");
inline const QString svg = QStringLiteral("http://www.w3.org/2000/svg");
inline const QString svgPrefix = QStringLiteral("svg");
inline const QString xlink = QStringLiteral("http://www.w3.org/1999/xlink");
inline const QString xlinkPrefix = QStringLiteral("xlink");
} // namespace VqIwbNamespaces
