/*
 * Wraps the download list in a dock page that is offered in the board mode alone.
 */
#include "gui/VqDockDownloadWidget.h"

#include "gui/VqDownloadWidget.h"

#include "foundation/VqFileSystemUtils.h"

#include <QString>
#include <QVBoxLayout>

VqDockDownloadWidget::VqDockDownloadWidget(QWidget *parent, const char *name)
    : VqDockPaletteWidget(parent, name)
{
    m_name = QStringLiteral("DownloadWidget");
    // VqDockPalette::addTab() refuses a page whose visible state is false, so this one gets no tab
    // until showTab() is emitted for it and the palette sets the state.
    m_visibleState = false;
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(VqFileSystemUtils::readTextFile(QStringLiteral(":style.qss")));
    m_iconToLeft = QPixmap(QStringLiteral(":images/download_open.png"));
    m_iconToRight = QPixmap(QStringLiteral(":images/download_close.png"));

    m_layout = new QVBoxLayout(this);
    m_downloadWidget = new VqDownloadWidget(this, "VqDownloadWidget");
    m_layout->addWidget(m_downloadWidget, 0);
}

VqDockDownloadWidget::~VqDockDownloadWidget() = default;

bool VqDockDownloadWidget::shownInMode(eVqDockPaletteWidgetMode mode)
{
    return mode == eVqDockPaletteWidgetMode_Board;
}
