#pragma once
#include <QDomDocument>
#include <QString>

/// The page file at path as a DOM tree, without namespace processing, so
/// attribute names keep their prefix ("vq:src"). A null document for a missing
/// file and, with a debug line, for one that cannot be read or parsed.
QDomDocument loadSvgDocument(const QString &path);
