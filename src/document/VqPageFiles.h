#pragma once
#include <QDomDocument>
#include <QString>

/// The name of page pageIndex's file in its document folder: "page%1.svg", %1
/// the index with at least three digits (page007.svg).
QString pageFileName(int pageIndex);

/// The page file at path as a DOM tree, without namespace processing, so
/// attribute names keep their prefix ("vq:src"). A null document for a missing
/// file and, with a debug line, for one that cannot be read or parsed.
QDomDocument loadSvgDocument(const QString &path);
