#pragma once
#include <QDialog>

class QCloseEvent;
class QWidget;
class VqPreferencesController;

/// The preferences window; its controls come from the form the controller sets up on it.
class VqPreferencesDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqPreferencesDialog)
public:
    /// controller is not owned.
    VqPreferencesDialog(VqPreferencesController *controller, QWidget *parent, Qt::WindowFlags flags);
    ~VqPreferencesDialog() override;

protected:
    /// The close box only hides the dialog; nothing is stored.
    void closeEvent(QCloseEvent *event) override;

private:
    VqPreferencesController *controller; // not owned
};
