#include "desktop/VqDesktopAnnotationController.h"

#include "app/VqApplication.h"

#include "board/VqBoardView.h"

#include <QWidget>

VqDesktopAnnotationController::VqDesktopAnnotationController(QObject *parent, QWidget *rightPalette)
    : QObject(parent)
    , m_rightPalette(rightPalette)
    , m_drawingView(new VqBoardView(VqApplication::boardController, nullptr, false, true))
{
    m_drawingView->setObjectName(QStringLiteral("DesktopDrawingView"));
    m_drawingView->setAttribute(Qt::WA_TranslucentBackground);
}

VqDesktopAnnotationController::~VqDesktopAnnotationController()
{
    delete m_drawingView;
}

VqBoardView *VqDesktopAnnotationController::drawingView() const
{
    return m_drawingView;
}

void VqDesktopAnnotationController::relayoutDockPalettes()
{
}

void VqDesktopAnnotationController::updateShowHideState(bool mirroring)
{
    m_mirroringShown = mirroring;
}

bool VqDesktopAnnotationController::isMirroringShown() const
{
    return m_mirroringShown;
}

void VqDesktopAnnotationController::showAnnotationLayer()
{
    m_drawingView->show();
}

void VqDesktopAnnotationController::hideAnnotationLayer()
{
    m_drawingView->hide();
}

void VqDesktopAnnotationController::close()
{
    m_drawingView->hide();
}

void VqDesktopAnnotationController::screenLayoutChanged()
{
}
