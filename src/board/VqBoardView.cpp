#include "board/VqBoardView.h"

#include "gui/VqSnapIndicator.h"

namespace {
constexpr int snapIndicatorSidePx = 120;
}

VqBoardView::VqBoardView(QWidget *parent)
    : QGraphicsView(parent)
{
}

VqBoardView::VqBoardView(VqBoardController *controller, QWidget *parent, bool isControl, bool isDesktop)
    : VqBoardView(parent)
{
}

VqBoardView::VqBoardView(VqBoardController *controller, int startLayer, int endLayer, QWidget *parent,
                         bool isControl, bool isDesktop)
    : VqBoardView(parent)
{
}

VqBoardView::~VqBoardView() = default;

void VqBoardView::updateSnapIndicator(Qt::Corner corner, const QPointF &scenePoint, double angleDeg)
{
    if (!m_snapIndicator) {
        m_snapIndicator = new VqSnapIndicator(this);
        m_snapIndicator->setObjectName(QStringLiteral("SnapIndicator"));
        // The mark flashes during a drag, which must go on beneath it.
        m_snapIndicator->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_snapIndicator->resize(snapIndicatorSidePx, snapIndicatorSidePx);
    }
    m_snapIndicator->showAtCorner(corner, scenePoint, angleDeg);
}
