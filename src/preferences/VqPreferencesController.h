#pragma once
#include <QObject>

class QWidget;

/// The preferences dialog's controller. This is the part the application
/// creates; the dialog and its tabs arrive with the preferences' own step.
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
