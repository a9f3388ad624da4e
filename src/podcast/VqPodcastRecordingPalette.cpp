/*
 * Lays out the recording bar from actions owned by the main window plus two child widgets, then
 * keeps it current through slots that take a state, a time or a level. It holds no recording state
 * of its own: each state is written straight into the shared actions, so other widgets showing
 * those actions change too.
 */
#include "podcast/VqPodcastRecordingPalette.h"

#include "podcast/VqVuMeter.h"

#include "app/VqMainWindow.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QSize>
#include <QString>
#include <QToolButton>

VqPodcastRecordingPalette::VqPodcastRecordingPalette(VqPodcastController *controller, VqMainWindow *mainWindow)
    : VqActionPalette(Qt::Horizontal, mainWindow)
    , m_mainWindow(mainWindow)
{
    addAction(m_mainWindow->actionPodcastRecord);

    m_timeLabel = new QLabel(this);
    m_timeLabel->setObjectName(QStringLiteral("vqPodcastTime"));
    m_timeLabel->setStyleSheet(QStringLiteral("QLabel {color: white; font-size: 14px; font-weight: bold; "
                                              "font-family: Arial; background-color: transparent; border: none}"));
    // Needs the label to exist already; fills it with zero time, so it is never blank before the
    // first progress signal.
    recordingProgressChanged(0);
    layout()->addWidget(m_timeLabel);

    m_levelMeter = new VqVuMeter(this);
    m_levelMeter->setObjectName(QStringLiteral("vqPodcastLevel"));
    m_levelMeter->setMinimumSize(6, 32);
    layout()->addWidget(m_levelMeter);

    addAction(m_mainWindow->actionPodcastConfig);
    // Read after addAction, so that objects the palette has just tied to the action are listed.
    // Buttons elsewhere that show the same action are listed too and get the same treatment.
    const QList<QObject *> shownBy = m_mainWindow->actionPodcastConfig->associatedObjects();
    for (QObject *object : shownBy) {
        auto *button = qobject_cast<QToolButton *>(object);
        if (!button)
            continue;
        button->setIconSize(QSize(16, 16));
        // A button that already has a menu keeps it, along with its name and popup mode.
        if (button->menu())
            continue;
        button->setObjectName(QStringLiteral("vqButtonMenu"));
        button->setPopupMode(QToolButton::InstantPopup);
        // QToolButton does not take ownership of its menu, so the palette is made the parent and
        // deletes it.
        auto *menu = new QMenu(this);
        menu->addActions(controller->audioRecordingActions());
        menu->addSeparator();
        menu->addActions(controller->videoSizeActions());
        menu->addSeparator();
        menu->addActions(controller->podcastPublicationActions());
        button->setMenu(menu);
    }
}

VqPodcastRecordingPalette::~VqPodcastRecordingPalette() = default;

void VqPodcastRecordingPalette::recordingStateChanged(VqPodcastController::RecordingState state)
{
    QAction *record = m_mainWindow->actionPodcastRecord;
    QAction *pause = m_mainWindow->actionPodcastPause;
    QAction *settings = m_mainWindow->actionPodcastConfig;
    using State = VqPodcastController::RecordingState;
    // setChecked emits toggled only when the value changes, and never triggered, so repeating a
    // state is silent.
    switch (state) {
    case State::Stopped:
        record->setChecked(false);
        record->setEnabled(true);
        pause->setChecked(false);
        pause->setEnabled(false);
        settings->setEnabled(true);
        break;
    case State::Recording:
        record->setChecked(true);
        record->setEnabled(true);
        pause->setChecked(false);
        pause->setEnabled(true);
        settings->setEnabled(false);
        break;
    case State::Paused:
        record->setChecked(true);
        record->setEnabled(true);
        pause->setChecked(true);
        pause->setEnabled(true);
        settings->setEnabled(false);
        break;
    case State::Stopping:
        // The check marks stay as they were until Stopped clears them.
        record->setEnabled(false);
        pause->setEnabled(false);
        settings->setEnabled(false);
        break;
    }
}

void VqPodcastRecordingPalette::recordingProgressChanged(qint64 ms)
{
    // Minutes are not split into hours and part seconds are dropped: 3725900 ms gives 62 and 5,
    // shown as " 62:05".
    const qint64 minutes = ms / 60000;
    const qint64 seconds = (ms / 1000) % 60;
    m_timeLabel->setText(QStringLiteral("%1:%2").arg(minutes, 3).arg(seconds, 2, 10, QLatin1Char('0')));
}

void VqPodcastRecordingPalette::audioLevelChanged(uchar level)
{
    m_levelMeter->setLevel(level);
}
