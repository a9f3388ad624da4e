#pragma once
#include <QByteArray>
#include <QString>
#include <QUuid>

class QDomElement;

/// Values and helpers shared by the tests of page files.
namespace VqTestPageFiles {
/// The control screen's DPI the tests hand the page reader.
inline constexpr double screenDpi = 96;
/// The uuid of the PDF file the tests' pages refer to, without braces.
extern const QString pdfUuid;
QUuid uuidOf(const QString &text);
/// A page file: the root (namespaces, "vq" for the document namespace and "ub"
/// for the legacy one, vq:version unless empty, then rootAttributes) holding body.
QByteArray pageText(const QString &body, const QString &rootAttributes = QString(),
                    const QString &version = QStringLiteral("4.8.0"));
/// The attribute name of element in the document namespace ("vq:name" in a page file).
QString vq(const QDomElement &element, const QString &name);
} // namespace VqTestPageFiles
