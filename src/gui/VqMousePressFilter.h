#pragma once
#include <QObject>
#include <QPointF>
#include <QPointer>

#include <optional>

class QEvent;
class QTimer;

/// An event filter that turns a mouse press held still for one second into a
/// double-click posted to the pressed object. It never filters an event out.
class VqMousePressFilter final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqMousePressFilter)
public:
    explicit VqMousePressFilter(QObject *parent = nullptr);
    ~VqMousePressFilter() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

protected Q_SLOTS:
    /// Posts the double-click of a press still held.
    void mouseDownElapsed();

private:
    /// What the double-click repeats of the press.
    struct Press
    {
        QPointF position; // in the pressed object's coordinates
        QPointF globalPosition;
        Qt::MouseButton button;
        Qt::MouseButtons buttons;
        Qt::KeyboardModifiers modifiers;
    };

    void forgetPress();

    QPointer<QObject> m_target;   // the pressed object, not owned
    std::optional<Press> m_press; // none when nothing is pending
    QTimer *m_holdTimer;          // child; one hold at a time
};
