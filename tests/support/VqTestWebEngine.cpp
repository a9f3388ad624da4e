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
    // Every host name reaches the loopback test server, so pages can name
    // several sites and nothing leaves the machine; the engine's own stand-in
    // microphone and camera answer media requests (without a device a page's
    // request fails before any permission is asked). The engine reads the
    // flags once, when it starts.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--host-resolver-rules"))
        flags += " --host-resolver-rules=\"MAP * 127.0.0.1\"";
    flags += " --use-fake-device-for-media-stream";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
    QWebEnginePage page(QWebEngineProfile::defaultProfile());
}

} // namespace VqTestWebEngine
