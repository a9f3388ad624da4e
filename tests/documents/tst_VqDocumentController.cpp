// The documents controller's document selection and import into a document.
#include "support/VqTemporaryDocument.h"
#include "support/VqTestMainWindow.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "documents/VqDocumentController.h"

#include "document/VqDocumentProxy.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

class tst_VqDocumentController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void selectDocument_data();
    void selectDocument();
    void importIntoNoDocumentAsksNothing();

private:
    std::unique_ptr<VqTestMainWindow> m_mainWindow;
    std::unique_ptr<VqDocumentController> m_controller;
};

void tst_VqDocumentController::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_mainWindow = std::make_unique<VqTestMainWindow>();
    m_controller = std::make_unique<VqDocumentController>(m_mainWindow->window());
}

void tst_VqDocumentController::cleanup()
{
    m_controller.reset();
    m_mainWindow.reset();
}

void tst_VqDocumentController::selectDocument_data()
{
    QTest::addColumn<bool>("selectedBefore");
    QTest::addColumn<bool>("select");
    QTest::addColumn<int>("announced");

    // Selected again, the document is announced again, so its thumbnails refresh.
    QTest::newRow("new document") << false << true << 1;
    QTest::newRow("the selected document again") << true << true << 1;
    QTest::newRow("none, after a document") << true << false << 1;
    QTest::newRow("none, after none") << false << false << 0;
}

void tst_VqDocumentController::selectDocument()
{
    QFETCH(bool, selectedBefore);
    QFETCH(bool, select);
    QFETCH(int, announced);
    VqTemporaryDocument document;
    QVERIFY(document.isValid());
    if (selectedBefore)
        m_controller->setDocument(document.proxy());
    QSignalSpy announcements(m_controller.get(), &VqDocumentContainer::documentSet);

    m_controller->selectDocument(select ? document.proxy() : nullptr, true, false, false);

    QCOMPARE(m_controller->selectedDocument(), select ? document.proxy() : nullptr);
    QCOMPARE(announcements.size(), announced);
}

void tst_VqDocumentController::importIntoNoDocumentAsksNothing()
{
    QVERIFY(!m_controller->importFileIntoDocument(nullptr));
}

VQ_TEST_CLASS(tst_VqDocumentController)
#include "tst_VqDocumentController.moc"
