#pragma once
#include <functional>

class QObject;
class VqIntranetPodcastPublishingDialog;

/// Answers the podcast publishing dialog once it is shown modally.
namespace VqPublishingDialogAnswer {
using Answer = std::function<void(VqIntranetPodcastPublishingDialog &)>;
/// Calls answer with the dialog; the dialog is cancelled if answer leaves it
/// open, so a failed step cannot hang the test.
void whenTheDialogShows(QObject *context, const Answer &answer);
} // namespace VqPublishingDialogAnswer
