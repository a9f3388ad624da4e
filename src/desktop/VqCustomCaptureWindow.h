#pragma once
#include <QDialog>
#include <QPixmap>
#include <QPoint>

class QKeyEvent;
class QMouseEvent;
class QPaintEvent;
class QShowEvent;
class VqRubberBand;

/// A frameless dialog over the desktop screen that shows a still image of the
/// screen and lets the user drag a rectangle on it; Escape cancels.
class VqCustomCaptureWindow final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqCustomCaptureWindow)
public:
    explicit VqCustomCaptureWindow(QWidget *parent);
    ~VqCustomCaptureWindow() override;

    /// Shows screen (physical pixels, with its device pixel ratio) over the
    /// desktop screen and runs modally: QDialog::Accepted once a rectangle at
    /// least 6 px wide or high was dragged, QDialog::Rejected on Escape.
    int runSelection(const QPixmap &screen);
    /// The part of the screen image under the last rectangle, in the image's
    /// physical pixels; null when nothing was dragged.
    QPixmap selectedPixmap() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    /// Keeps the geometry runSelection gave: a dialog would centre itself over its parent.
    void showEvent(QShowEvent *event) override;

private:
    QPixmap m_screen;
    VqRubberBand *m_rubberBand = nullptr; // child, made on the first press
    QPoint m_origin;                      // window coordinates
    bool m_selecting = false;
};
