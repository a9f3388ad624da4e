#pragma once
#include <QToolButton>

class QAction;
class QMouseEvent;
class QPoint;

/// A flat, white-text tool button that shows and triggers one action of an
/// action palette; its whole surface takes clicks.
class VqActionPaletteButton final : public QToolButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqActionPaletteButton)
public:
    VqActionPaletteButton(QAction *action, QWidget *parent = nullptr);
    ~VqActionPaletteButton() override;

Q_SIGNALS:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool hitButton(const QPoint &position) const override;
};
