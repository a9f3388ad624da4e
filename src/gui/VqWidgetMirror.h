#pragma once
#include <QPointer>
#include <QWidget>

class QEvent;
class QPaintEvent;

/// A live copy of another widget: repaints whatever part of it the source
/// repaints.
class VqWidgetMirror final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqWidgetMirror)
public:
    /// sourceWidget is not owned and may be null or deleted at any time.
    explicit VqWidgetMirror(QWidget *sourceWidget, QWidget *parent = nullptr);
    ~VqWidgetMirror() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

public Q_SLOTS:
    void setSourceWidget(QWidget *sourceWidget);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<QWidget> m_sourceWidget; // not owned
    bool m_rendering = false;         // the source paints into this mirror
};
