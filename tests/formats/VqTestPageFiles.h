#pragma once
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
/// The attribute name of element in the document namespace ("vq:name" in a page file).
QString vq(const QDomElement &element, const QString &name);
} // namespace VqTestPageFiles
