#pragma once
#include "support/VqTestMainWindow.h"

#include "app/VqApplicationController.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUndoStack>

#include <memory>

class VqBoardController;
class VqDocumentProxy;
class VqGraphicsScene;
class VqGraphicsW3CWidgetItem;

/// The board as the program starts it, without a VqApplication: a shown main
/// window, the undo stack, a view-less application controller (in board mode,
/// recording messages) and a board controller after init(), which made the
/// start-up document in the test's repository. The statics of VqApplication
/// point at them for the fixture's lifetime.
class VqRunningBoard final
{
public:
    VqRunningBoard();
    ~VqRunningBoard();
    Q_DISABLE_COPY_MOVE(VqRunningBoard)

    /// Whether the window was exposed and the start-up page is shown.
    bool isReady() const;
    VqBoardController &board();
    VqMainWindow &window();
    QUndoStack &undoStack();
    VqApplicationController &applicationController();
    std::shared_ptr<VqDocumentProxy> document() const;

    /// Appends pages until the document has count; the page shown stays.
    void growTo(int count);
    /// A pen stroke across most of the page shown, one undo step.
    void drawStroke();
    /// The W3C widgets on the page shown.
    QList<VqGraphicsW3CWidgetItem *> widgetsOnThePage() const;

    /// The document folders of the test's repository.
    static QStringList repositoryFolders();
    /// Whether the file of page pageIndex in documentFolder holds a stroke.
    static bool pageHoldsStroke(const QString &documentFolder, int pageIndex);

private:
    QUndoStack m_undoStack;
    VqTestMainWindow m_window;
    VqApplicationController m_applicationController;
    QPointer<VqBoardController> m_board; // a child of the window's central widget
    bool m_exposed = false;
};
