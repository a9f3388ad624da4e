#include "library/VqFeaturesWidget.h"

#include "library/VqFeaturesController.h"

#include <QPixmap>
#include <QWidget>

VqFeaturesWidget::VqFeaturesWidget(QWidget *parent, const char *name)
    : VqDockPaletteWidget(parent, name)
    , m_controller(new VqFeaturesController(this))
{
    m_name = QStringLiteral("FeaturesWidget");
    m_visibleState = true;
    m_iconToRight = QPixmap(QStringLiteral(":images/library_open.png"));
    m_iconToLeft = QPixmap(QStringLiteral(":images/library_close.png"));
}

VqFeaturesWidget::~VqFeaturesWidget() = default;

bool VqFeaturesWidget::shownInMode(eVqDockPaletteWidgetMode mode)
{
    return mode == eVqDockPaletteWidgetMode_Board || mode == eVqDockPaletteWidgetMode_Desktop;
}

void VqFeaturesWidget::importImage(const QByteArray &data, const QString &fileName)
{
    m_controller->importImage(data, fileName);
}
