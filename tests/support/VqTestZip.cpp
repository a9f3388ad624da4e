#include "support/VqTestZip.h"

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <zlib.h>

namespace {
bool addEntry(QuaZipFile &file, const VqTestZip::Entry &entry)
{
    QuaZipNewInfo info(entry.name);
    if (entry.unixMode != 0)
        info.externalAttr = entry.unixMode << 16;
    if (entry.declaredBytes < 0)
        return file.open(QIODevice::WriteOnly, info) && file.write(entry.content) == entry.content.size();
    // Only a raw entry keeps a size that is not its own. qCompress gives a 4-byte length and a zlib
    // stream; the entry takes the bare deflate data.
    const QByteArray deflated = qCompress(entry.content).mid(6).chopped(4);
    info.uncompressedSize = ulong(entry.declaredBytes);
    const quint32 crc =
        quint32(crc32(0, reinterpret_cast<const Bytef *>(entry.content.constData()), uInt(entry.content.size())));
    return file.open(QIODevice::WriteOnly, info, nullptr, crc, Z_DEFLATED, Z_DEFAULT_COMPRESSION, true)
        && file.write(deflated) == deflated.size();
}
} // namespace

bool VqTestZip::writeZip(const QString &path, const QList<Entry> &entries)
{
    QuaZip zip(path);
    zip.setUtf8Enabled(true);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    QuaZipFile file(&zip);
    for (const Entry &entry : entries) {
        if (!addEntry(file, entry))
            return false;
        file.close();
        if (file.getZipError() != UNZ_OK)
            return false;
    }
    zip.close();
    return zip.getZipError() == UNZ_OK;
}
