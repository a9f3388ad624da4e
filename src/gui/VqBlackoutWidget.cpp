#include "gui/VqBlackoutWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>

VqBlackoutWidget::VqBlackoutWidget(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

void VqBlackoutWidget::doActivity()
{
    emit activity();
}

void VqBlackoutWidget::mousePressEvent(QMouseEvent *event)
{
    Q_UNUSED(event)
    doActivity();
}

void VqBlackoutWidget::keyPressEvent(QKeyEvent *event)
{
    // Qt delivers every key press already accepted, so that flag cannot mean
    // "handled elsewhere" here; consulting it would make B do nothing.
    if (event->key() != Qt::Key_B) {
        event->ignore();
        return;
    }
    event->accept();
    doActivity();
}
