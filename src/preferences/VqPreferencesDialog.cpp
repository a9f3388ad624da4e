/*
 * Accepts each close event itself instead of calling QDialog's handler, so reject() does not run;
 * hiding ends a modal exec().
 */
#include "preferences/VqPreferencesDialog.h"

#include <QCloseEvent>

VqPreferencesDialog::VqPreferencesDialog(VqPreferencesController *controller, QWidget *parent,
                                         Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , controller(controller)
{
}

VqPreferencesDialog::~VqPreferencesDialog() = default;

void VqPreferencesDialog::closeEvent(QCloseEvent *event)
{
    event->accept();
}
