#pragma once
#include <QByteArray>
#include <QString>

/// Page files for the tests of the document folder's file operations.
namespace VqAssetPageFiles {
/// A page file whose root carries the program's namespaces, holding body.
QByteArray pageText(const QString &body);
/// Writes pageText(body) as page index of folder; false when that fails.
bool writePage(const QString &folder, int index, const QString &body);
/// A new "{uuid}" text.
QString newIdentifier();
} // namespace VqAssetPageFiles
