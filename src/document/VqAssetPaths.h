#pragma once
#include <QList>
#include <QString>

class QUrl;

/// Containment of the asset paths a page file names. Those paths are outside
/// input (pages arrive in imported archives), so every one is checked before a
/// file operation touches it.
namespace VqAssetPaths {

/// folder + "/" + the cleaned relativePath when relativePath is a plain relative
/// path that, links resolved, stays strictly inside folder; "" when it is
/// empty, absolute, has a scheme or drive letter, a "\\" or a ".." part, or
/// leads elsewhere, or when the whole path is too long to name a file (warned).
/// The result need not exist.
QString resolveInside(const QString &folder, const QString &relativePath);

/// Whether path, existing or not, lies strictly below folder once the links of
/// both are resolved. False when folder does not exist, and false with a
/// warning when path is too long to name a file.
bool liesInside(const QString &path, const QString &folder);

/// Copies each file of dependencies (a page's file URLs, relative to its
/// document) from sourceFolder to the same place under targetFolder, replacing
/// files there only when overwrite. A name that, decoded and cleaned, would
/// leave either folder is skipped with a warning.
void copyDependencies(const QList<QUrl> &dependencies, const QString &sourceFolder, const QString &targetFolder,
                      bool overwrite);

} // namespace VqAssetPaths
