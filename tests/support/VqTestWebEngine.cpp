#include "support/VqTestWebEngine.h"

#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace VqTestWebEngine {

void start()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    QWebEnginePage page(QWebEngineProfile::defaultProfile());
}

} // namespace VqTestWebEngine
