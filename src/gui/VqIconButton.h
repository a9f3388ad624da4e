#pragma once
#include <QAbstractButton>
#include <QIcon>
#include <QSize>

class QMouseEvent;
class QPaintEvent;

/// A checkable button that is nothing but its icon, drawn selected while checked.
class VqIconButton final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqIconButton)
public:
    explicit VqIconButton(QWidget *parent = nullptr, const QIcon &icon = QIcon());
    ~VqIconButton() override;

    /// The icon's own size, at most 128 x 128.
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void doubleClicked();

protected:
    /// Checks the button before the usual press handling; the release then
    /// toggles it as any checkable button.
    void mousePressEvent(QMouseEvent *event) override;
    /// Only reports the double click.
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QSize m_iconSize;
};
