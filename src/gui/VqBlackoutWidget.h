#pragma once
#include <QWidget>

class QKeyEvent;
class QMouseEvent;

/// The black full-screen widget put on a screen during a blackout. It only
/// signals user activity; its owner (the display manager) ends the blackout.
/// Deletes itself when closed.
class VqBlackoutWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqBlackoutWidget)
public:
    explicit VqBlackoutWidget(QWidget *parent = nullptr);

public Q_SLOTS:
    /// Emits activity().
    void doActivity();

Q_SIGNALS:
    /// A mouse press, the key B or doActivity().
    void activity();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    /// B emits activity() and is accepted; every other key is ignored.
    void keyPressEvent(QKeyEvent *event) override;
};
