#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

/// Zip archives written entry by entry, hostile names and links included.
namespace VqTestZip {
struct Entry
{
    QString name;
    QByteArray content;
    quint32 unixMode = 0;      // file type and permission bits; 0 for QuaZip's default
    qint64 declaredBytes = -1; // the size the entry's header states; -1 for the real one
};
/// Writes entries in order, names in UTF-8; false when anything fails.
bool writeZip(const QString &path, const QList<Entry> &entries);
} // namespace VqTestZip
