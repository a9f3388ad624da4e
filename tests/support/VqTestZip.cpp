#include "support/VqTestZip.h"

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

bool VqTestZip::writeZip(const QString &path, const QList<Entry> &entries)
{
    QuaZip zip(path);
    zip.setUtf8Enabled(true);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    QuaZipFile file(&zip);
    for (const Entry &entry : entries) {
        QuaZipNewInfo info(entry.name);
        if (entry.unixMode != 0)
            info.externalAttr = entry.unixMode << 16;
        if (!file.open(QIODevice::WriteOnly, info) || file.write(entry.content) != entry.content.size())
            return false;
        file.close();
        if (file.getZipError() != UNZ_OK)
            return false;
    }
    zip.close();
    return zip.getZipError() == UNZ_OK;
}
