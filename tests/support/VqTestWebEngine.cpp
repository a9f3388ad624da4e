#include "support/VqTestWebEngine.h"

#include <QByteArray>
#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace VqTestWebEngine {

void start()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    // The engine's own stand-in microphone and camera: without a device a page's
    // request for one fails before any permission is asked.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    flags += " --use-fake-device-for-media-stream";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
    QWebEnginePage page(QWebEngineProfile::defaultProfile());
}

} // namespace VqTestWebEngine
