/*
 * Polls every 10 ms for the active modal publishing dialog, then hands it to the callback once.
 */
#include "podcast/VqPublishingDialogAnswer.h"

#include "podcast/VqIntranetPodcastPublishingDialog.h"

#include <QApplication>
#include <QObject>
#include <QTimer>

void VqPublishingDialogAnswer::whenTheDialogShows(QObject *context, const Answer &answer)
{
    auto *poll = new QTimer(context);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        auto *dialog = qobject_cast<VqIntranetPodcastPublishingDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopped before answer runs, because answer may process events and another timeout would
        // answer twice.
        poll->deleteLater();
        poll->stop();
        answer(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    poll->start(10);
}
