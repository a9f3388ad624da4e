#pragma once
#include <QWidget>

class QEnterEvent;

/// The base of the small panels that float over a mode's widget. It fits
/// itself to its contents and stays inside its parent.
class VqFloatingPalette : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqFloatingPalette)
public:
    explicit VqFloatingPalette(QWidget *parent = nullptr);
    ~VqFloatingPalette() override;

    /// Fits the palette to its contents, keeping its bottom edge where it was
    /// when keepBottomEdge, and moves it back inside its parent.
    virtual void adjustSizeToContents(bool keepBottomEdge = false);

Q_SIGNALS:
    void mouseEntered();

protected:
    void enterEvent(QEnterEvent *event) override;
};
