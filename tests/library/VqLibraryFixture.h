#pragma once
#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

/// Library folders of a test process: every Library/... folder setting points
/// at an empty folder under the private user data folder; the user's own
/// folders already lie in the test's private home.
namespace VqLibraryFixture {
/// Points the settings at the fixture folders (creating them) and empties
/// them, the user folders, the trash and favorites.dat. Call before a
/// library controller is made.
void reset();
/// The fixture folder behind a Library/... setting, such as "ImageDirectory".
QString libraryFolder(const QString &settingName);
/// Every folder the library scans: the library folders, the user folders and the trash.
QStringList scannedFolders();
/// userDataDirectory() + "/favorites.dat".
QString favoritesFile();
/// Writes a plain picture of width pixels to path, creating its folder; the
/// format follows the extension unless given. False on failure.
bool writePicture(const QString &path, int width = 8, const char *format = nullptr);
/// The bytes of a PNG picture of size.
QByteArray pngBytes(QSize size = QSize(6, 4));
} // namespace VqLibraryFixture
