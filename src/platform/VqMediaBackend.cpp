/*
 * Picks Qt Multimedia's back end through the environment, leaving a value already set there alone.
 */
#include "platform/VqMediaBackend.h"

#include <QByteArray>
#include <QtGlobal>

void VqMediaBackend::chooseDefault()
{
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", QByteArray("ffmpeg"));
}

namespace {
void chooseMediaBackendOnLoad()
{
    VqMediaBackend::chooseDefault();
}
} // namespace
// Runs during static initialisation, before main().
Q_CONSTRUCTOR_FUNCTION(chooseMediaBackendOnLoad)
