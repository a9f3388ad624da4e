#pragma once
#include <QObject>

class QEvent;
class QWidget;
class VqBoardView;

/// Hands the board's keys (VqBoardView::isBoardKey) to the board's view while
/// it shows, when the keyboard focus is elsewhere in its window on something
/// that takes no text: a dock's thumbnails, a palette's slider or button keep
/// the focus a click gave them. A text field keeps its keys, and so does
/// anything on the board itself. Watches the application's events only while
/// the view shows.
class VqBoardKeyRouter final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqBoardKeyRouter)
public:
    /// A child of view.
    explicit VqBoardKeyRouter(VqBoardView *view);
    ~VqBoardKeyRouter() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// Whether a key on its way to receiver goes to the board instead.
    bool reachesTheBoardInstead(const QObject *receiver) const;
    /// Whether widget takes typed text, as the input method asks.
    static bool takesText(QWidget *widget);

    VqBoardView *const m_view; // the parent
};
