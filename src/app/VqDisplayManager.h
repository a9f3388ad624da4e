#pragma once
#include <QObject>
#include <QPointer>
#include <QWidget>

/// Assigns the program's widgets to the screens.
class VqDisplayManager final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDisplayManager)
public:
    enum class ScreenRole {
        None = 0,
        Control = 1,
        Display = 2,
        Desktop = 3,
        PreviousPage0 = 4,
        PreviousPage1,
        PreviousPage2,
        PreviousPage3,
        PreviousPage4
    };

    explicit VqDisplayManager(QObject *parent = nullptr);

    /// The widget assigned to role; null when none is (or it was deleted).
    QWidget *widget(ScreenRole role) const;
    /// The widgets are not owned.
    void setControlWidget(QWidget *widget);
    void setDisplayWidget(QWidget *widget);

private:
    QPointer<QWidget> m_controlWidget;
    QPointer<QWidget> m_displayWidget;
};
