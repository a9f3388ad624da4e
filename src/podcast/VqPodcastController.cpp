#include "podcast/VqPodcastController.h"

#include <QCoreApplication>
#include <QPointer>

namespace {
QPointer<VqPodcastController> s_instance;
}

VqPodcastController *VqPodcastController::instance()
{
    if (!s_instance)
        s_instance = new VqPodcastController(QCoreApplication::instance());
    return s_instance;
}

VqPodcastController::VqPodcastController(QObject *parent)
    : QObject(parent)
{
}

VqPodcastController::~VqPodcastController() = default;

void VqPodcastController::toggleRecordingPalette(bool checked)
{
}
