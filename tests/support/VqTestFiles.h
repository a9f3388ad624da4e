#pragma once
#include <QByteArray>
#include <QString>

/// File helpers shared by the tests.
namespace VqTestFiles {
/// Writes content to path, creating missing folders; false when anything fails.
bool writeFile(const QString &path, const QByteArray &content = QByteArray("x"));
/// The whole file, or empty bytes when it cannot be read.
QByteArray readFile(const QString &path);
} // namespace VqTestFiles
