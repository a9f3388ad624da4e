#pragma once
#include <QString>

/// Containment of the asset paths a page file names. Those paths are outside
/// input (pages arrive in imported archives), so every one is checked before a
/// file operation touches it.
namespace VqAssetPaths {

/// folder + "/" + the cleaned relativePath when relativePath is a plain relative
/// path that, links resolved, stays strictly inside folder; "" when it is
/// empty, absolute, has a scheme or drive letter, a "\\" or a ".." part, or
/// leads elsewhere. The result need not exist.
QString resolveInside(const QString &folder, const QString &relativePath);

/// Whether path, existing or not, lies strictly below folder once the links of
/// both are resolved. False when folder does not exist.
bool liesInside(const QString &path, const QString &folder);

} // namespace VqAssetPaths
