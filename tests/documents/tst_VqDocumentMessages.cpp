// The documents mode's status messages: its own message window, at the
// bottom-left corner of the page thumbnails.
#include "support/VqTestMainWindow.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "documents/VqDocumentController.h"
#include "documents/VqDocumentThumbnailsView.h"

#include "gui/VqMessageWindow.h"

#include "document/VqPersistenceManager.h"

#include <QTest>
#include <QWidget>

#include <memory>

// Checks, through the controller, where a status message appears and that it can be hidden again.
// Each test gets a new main window and controller from init(); the shown window gives the
// thumbnails view the size that the corner is measured against. The message window is looked up as
// a child of that view, so its geometry is in the view's coordinates.
class tst_VqDocumentMessages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void showsAtTheBottomLeftCorner_data();
    void showsAtTheBottomLeftCorner();
    void hideMessageHidesIt();

private:
    std::unique_ptr<VqTestMainWindow> m_mainWindow;
    std::unique_ptr<VqDocumentController> m_controller;
};

void tst_VqDocumentMessages::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_mainWindow = std::make_unique<VqTestMainWindow>();
    m_controller = std::make_unique<VqDocumentController>(m_mainWindow->window());
    m_mainWindow->window()->resize(800, 600);
    m_mainWindow->window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_mainWindow->window()));
}

void tst_VqDocumentMessages::cleanup()
{
    // The controller was built on the main window, so it goes first; the persistence manager is
    // ended last, once neither is left to use it.
    m_controller.reset();
    m_mainWindow.reset();
    VqPersistenceManager::destroy();
}

void tst_VqDocumentMessages::showsAtTheBottomLeftCorner_data()
{
    QTest::addColumn<bool>("showSpinningWheel");
    QTest::newRow("with the wheel") << true;
    QTest::newRow("fading") << false;
}

void tst_VqDocumentMessages::showsAtTheBottomLeftCorner()
{
    QFETCH(bool, showSpinningWheel);
    auto *thumbnails = m_controller->controlWidget()->findChild<VqDocumentThumbnailsView *>();
    QVERIFY(thumbnails);
    auto *window = thumbnails->findChild<VqMessageWindow *>();
    QVERIFY(window);
    QVERIFY(window->isHidden());
    // Put well away from the corner, so that its place afterwards can only come from
    // showMessage().
    window->move(500, 100);

    m_controller->showMessage(QStringLiteral("Importing file lesson..."), showSpinningWheel);

    QVERIFY(window->isVisibleTo(thumbnails));
    QCOMPARE(window->text(), QStringLiteral("Importing file lesson..."));
    QCOMPARE(window->geometry().left(), 10);
    // A rectangle's bottom is its last row. In a view 400 high the limit is 389, which leaves rows
    // 390 to 399 free: a margin of 10 pixels.
    QVERIFY(window->geometry().bottom() <= thumbnails->height() - 10 - 1);
    QVERIFY(window->geometry().top() > thumbnails->height() / 2);
}

void tst_VqDocumentMessages::hideMessageHidesIt()
{
    m_controller->showMessage(QStringLiteral("Importing file lesson..."), true);

    m_controller->hideMessage();

    QVERIFY(m_controller->controlWidget()->findChild<VqMessageWindow *>()->isHidden());
}

VQ_TEST_CLASS(tst_VqDocumentMessages)
#include "tst_VqDocumentMessages.moc"
