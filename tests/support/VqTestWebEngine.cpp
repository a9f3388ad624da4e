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
    // several sites and nothing leaves the machine. The engine reads the flags
    // once, when it starts.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--host-resolver-rules"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --host-resolver-rules=\"MAP * 127.0.0.1\"").trimmed());
    QWebEnginePage page(QWebEngineProfile::defaultProfile());
}

} // namespace VqTestWebEngine
