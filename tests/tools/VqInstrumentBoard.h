#pragma once
#include "support/VqInstrumentView.h"
#include "support/VqPageTestEnvironment.h"
#include "support/VqTemporaryDocument.h"

#include <QGraphicsView>
#include <QList>
#include <QPointF>

#include <memory>

class VqGraphicsScene;

/// A page of a temporary document shown 1:1 in a real view, 1200 x 900
/// pixels centred on the scene's origin, for driving instruments with QTest
/// mouse events under the selector tool of a test page context set for the
/// board's lifetime. Positions are scene coordinates.
class VqInstrumentBoard final
{
public:
    VqInstrumentBoard();
    ~VqInstrumentBoard();
    Q_DISABLE_COPY_MOVE(VqInstrumentBoard)

    bool isReady() const;
    VqGraphicsScene &page() const { return *m_page; }
    QGraphicsView &view() { return m_view; }
    VqTestPageContext &context() { return m_environment.context(); }

    /// Press at from, a move to each of to, release at the last.
    void drag(const QPointF &from, const QList<QPointF> &to) { m_view.drag(from, to); }
    /// The pointer without a button, as hovering.
    void hover(const QPointF &at) { m_view.hover(at); }
    /// Snapping on, with the settings' rotation step stepDeg.
    void snapRotationsTo(double stepDeg);

private:
    VqPageTestEnvironment m_environment;
    VqTemporaryDocument m_document;
    std::shared_ptr<VqGraphicsScene> m_page;
    VqInstrumentView m_view;
    bool m_exposed = false;
    bool m_snapping = false; // snapRotationsTo() set the settings' rotation step
};
