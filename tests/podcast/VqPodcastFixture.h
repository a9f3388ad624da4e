#pragma once
#include "podcast/VqTestVideoEncoder.h"

#include "board/VqRunningBoard.h"

#include <QSize>
#include <QString>

#include <memory>

class QAction;
class VqPodcastController;

/// A running board with a podcast controller of its own whose recordings go
/// to test encoders, on a clock the test moves. The podcast settings are at
/// their defaults, the podcast folder is empty and the palette is shown.
class VqPodcastFixture final
{
public:
    /// Test: test encoders on the test's clock. Program: the program's
    /// encoder on the controller's own clock (advanceClock does nothing).
    enum class Encoder { Test, Program };

    explicit VqPodcastFixture(Encoder encoder = Encoder::Test);
    ~VqPodcastFixture();
    Q_DISABLE_COPY_MOVE(VqPodcastFixture)

    bool isReady() const;
    VqRunningBoard &board();
    VqPodcastController &controller();
    VqTestVideoEncoder::Record &record();
    void advanceClock(qint64 ms);
    /// Resizes the window until the control view has size; false when it cannot.
    bool resizeControlView(const QSize &size);
    /// The controller's menu entry with text, among all its menus.
    QAction *menuAction(const QString &text);
    /// The record button, pressed as the user does.
    void pressRecord();
    void pressPause();
    /// The folder the recordings go to.
    static QString podcastFolder();

private:
    VqRunningBoard m_board;
    std::unique_ptr<VqPodcastController> m_controller;
    VqTestVideoEncoder::Record m_record;
    qint64 m_nowMs = 0;
};
