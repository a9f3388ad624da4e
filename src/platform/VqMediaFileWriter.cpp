#include "platform/VqMediaFileWriter.h"

#include "foundation/VqLog.h"

#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>

namespace {
using Factory = VqMediaFileWriter *(*)(QObject *parent);

/// The media library lies beside the library this code is part of.
QString mediaLibraryPath()
{
    Dl_info self{};
    if (!dladdr(reinterpret_cast<void *>(&VqMediaFileWriter::create), &self) || !self.dli_fname)
        return QString();
    return QFileInfo(QFile::decodeName(self.dli_fname)).absolutePath() + QStringLiteral("/libveltro_media.so");
}

Factory loadFactory()
{
    // Loaded once and kept: writers made by it may live until the program ends.
    static const Factory factory = [] {
        QLibrary library(mediaLibraryPath());
        const auto found = reinterpret_cast<Factory>(library.resolve("vqCreateMediaFileWriter"));
        if (!found)
            qCWarning(lcPlatform).noquote() << "The podcast writer could not be loaded:" << library.errorString();
        return found;
    }();
    return factory;
}
} // namespace

VqMediaFileWriter::VqMediaFileWriter(QObject *parent)
    : QObject(parent)
{
}

VqMediaFileWriter::~VqMediaFileWriter() = default;

VqMediaFileWriter *VqMediaFileWriter::create(QObject *parent)
{
    const Factory factory = loadFactory();
    return factory ? factory(parent) : nullptr;
}
