#pragma once
#include <QColor>
#include <QFrame>
#include <QList>

class QMouseEvent;
class QPaintEvent;

/// A frame filled with one colour of a list; each left press moves on to the
/// next colour, wrapping to the first, and reports it.
class VqColorPicker final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqColorPicker)
public:
    explicit VqColorPicker(QWidget *parent);
    /// An index outside the list paints nothing until the next press selects the first colour.
    VqColorPicker(QWidget *parent, const QList<QColor> &colors, int selectedIndex);
    ~VqColorPicker() override;

    /// Replaces the list; the selected index stays as it was.
    void setColors(const QList<QColor> &colors);
    void setSelectedColorIndex(int index);
    int selectedColorIndex() const;

Q_SIGNALS:
    void colorSelected(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;
    /// A press without the left button, or on a picker without colours, changes nothing.
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool hasSelection() const;

    QList<QColor> m_colors;
    int m_selectedIndex = 0;
};
