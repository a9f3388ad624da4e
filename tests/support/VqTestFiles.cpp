/*
 * Creates, reads and lists files through Qt, and turns to std::filesystem for names whose bytes a
 * QString might not carry. Failures come back as false or as empty bytes, so a test has to check
 * the result.
 */
#include "support/VqTestFiles.h"

#include "foundation/VqPlatformUtils.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <filesystem>
#include <fstream>
#include <system_error>

#include <sys/stat.h>

namespace {
std::filesystem::path pathByBytes(const QString &folder, const QByteArray &name)
{
    // Only folder goes through Qt's encoding. The bytes of name enter the path unchanged, so
    // removal finds the very file that creation made.
    return std::filesystem::path(QFile::encodeName(folder).toStdString()) / name.toStdString();
}
} // namespace

namespace VqTestFiles {

bool writeFile(const QString &path, const QByteArray &content)
{
    // The result is not checked here: without the folder, open() below fails.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

bool makeNotABoundedFile(const QString &path, NotABoundedFile kind, qint64 bound)
{
    switch (kind) {
    case NotABoundedFile::Folder:
        return QDir().mkpath(path);
    case NotABoundedFile::LinkToEndlessDevice:
        return QFile::link(QStringLiteral("/dev/zero"), path);
    case NotABoundedFile::Pipe:
        // Opening the pipe to read blocks until a writer opens it.
        return mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    case NotABoundedFile::LongerFile: {
        QFile file(path);
        // resize() extends the empty file without content being written: a bound of 100 gives 101
        // bytes.
        return file.open(QIODevice::WriteOnly) && file.resize(bound + 1);
    }
    }
    return false;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // An empty file and an unreadable one give the same result.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray noise(qsizetype bytes)
{
    QByteArray data(bytes, Qt::Uninitialized);
    // The fixed seed is what makes the bytes repeat.
    QRandomGenerator generator(1);
    for (char &byte : data)
        byte = char(generator.bounded(256));
    return data;
}

QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

QStringList treeWithContents(const QString &folder)
{
    const QDir root(folder);
    QStringList lines;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString path = root.relativeFilePath(entry.filePath());
        // A link to a folder counts as a folder here, but the iterator does not descend into it.
        lines.append(entry.isDir() ? path + QLatin1Char('/')
                                   : path + QLatin1String(": ") + QString::fromUtf8(readFile(entry.filePath())));
    }
    // The iterator promises no order, so two listings compare only once sorted.
    lines.sort();
    return lines;
}

bool createNamedByBytes(const QString &folder, const QByteArray &name)
{
    return std::ofstream(pathByBytes(folder, name)).is_open();
}

bool removeNamedByBytes(const QString &folder, const QByteArray &name)
{
    // With an error code, remove() reports failure by returning false instead of throwing; it is
    // also false when no such file exists.
    std::error_code error;
    return std::filesystem::remove(pathByBytes(folder, name), error);
}

QString sourceFile(const QString &path)
{
    return QStringLiteral(VQ_SOURCE_ROOT "/") + path;
}

bool installEtcFiles()
{
    const QString target = VqPlatformUtils::applicationEtcDirectory();
    QDir().mkpath(target);
    const QDir source(sourceFile(QStringLiteral("resources/etc")));
    for (const QString &name : source.entryList(QDir::Files)) {
        // QFile::copy() does not overwrite, so an earlier copy has to go first.
        QFile::remove(target + QLatin1Char('/') + name);
        if (!QFile::copy(source.filePath(name), target + QLatin1Char('/') + name))
            return false;
    }
    return true;
}

} // namespace VqTestFiles
