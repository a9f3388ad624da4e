#include "board/VqBoardView.h"

namespace {
constexpr int snapIndicatorSidePx = 120;
}

VqBoardView::VqBoardView(QWidget *parent)
    : QGraphicsView(parent)
{
}

VqBoardView::~VqBoardView() = default;

void VqBoardView::updateSnapIndicator(Qt::Corner corner, const QPointF &scenePoint, double angleDeg)
{
    Q_UNUSED(corner)
    Q_UNUSED(angleDeg)
    if (!m_snapIndicator) {
        m_snapIndicator = new QWidget(viewport());
        m_snapIndicator->setObjectName(QStringLiteral("SnapIndicator"));
        m_snapIndicator->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_snapIndicator->resize(snapIndicatorSidePx, snapIndicatorSidePx);
    }
    const QPoint centre = mapFromScene(scenePoint);
    m_snapIndicator->move(centre - QPoint(snapIndicatorSidePx / 2, snapIndicatorSidePx / 2));
    m_snapIndicator->show();
}
