#pragma once
#include <QDomDocument>
#include <QString>

/// "page%1.svg" with index zero-padded to at least three digits: page007.svg, page1000.svg.
QString pageFileName(int index);

/// The page file at path as a DOM tree, without namespace processing, so
/// attribute names keep their prefix ("vq:src"). A null document for a missing
/// file and, with a debug line, for one that cannot be read or parsed.
QDomDocument loadSvgDocument(const QString &path);
