#pragma once
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QTemporaryDir;

/// Converts a saved document, its folder or a zip archive of it, into an IWB
/// package file. Every scratch folder is a private temporary folder that the
/// adaptor deletes again, at the latest when it is destroyed.
class VqCFFAdaptor final
{
public:
    VqCFFAdaptor();
    ~VqCFFAdaptor();
    Q_DISABLE_COPY_MOVE(VqCFFAdaptor)

    /// Writes the package to target; true on success. The target is replaced
    /// only by a complete package and left as it was on any failure.
    bool convertVQZToIWB(const QString &source, const QString &target);
    /// The converter's messages of the last conversion, for the user.
    QStringList getConversionMessages() const;
    /// Deletes the folder with everything in it; false for "", "." and "..".
    bool deleteDir(const QString &path) const;

private:
    /// The folder the archive was safely unpacked into, or a null string.
    QString uncompressZip(const QString &archivePath);
    bool compressZip(const QString &source, const QString &archivePath);
    /// A new private temporary folder, or a null string when none can be made.
    QString createNewTmpDir();
    bool freeDir(const QString &path);
    void freeTmpDirs();

    std::vector<std::unique_ptr<QTemporaryDir>> m_temporaryFolders; // made here and not yet deleted
    QStringList m_conversionMessages;
};
