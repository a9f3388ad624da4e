#pragma once
#include <QObject>

class QWidget;

/// The preferences dialog's controller. It has what the application creates;
/// the dialog and its tabs are not built yet.
class VqPreferencesController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqPreferencesController)
public:
    /// parent (the main window) owns the controller.
    explicit VqPreferencesController(QWidget *parent);
    ~VqPreferencesController() override;

public Q_SLOTS:
    /// Opens the dialog; nothing until it exists.
    void show();
};
