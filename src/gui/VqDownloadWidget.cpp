#include "gui/VqDownloadWidget.h"

VqDownloadWidget::VqDownloadWidget(QWidget *parent, const char *name)
    : QWidget(parent)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(tr("Downloading files"));
    setAttribute(Qt::WA_StyledBackground);
}
