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
    if (event->key() != Qt::Key_B) {
        event->ignore();
        return;
    }
    event->accept();
    doActivity();
}
