#include "VqTestRunner.h"

#include "VqSceneTestEnvironment.h"

#include "VqGraphicsScene.h"

#include <QtTest>

#include <memory>

// Pen, marker, line and compass input through the page's inputDevicePress/Move/Release,
// the tool switches and the pointer spot: to be implemented.
class tst_VqPenInput final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

private:
    std::unique_ptr<VqSceneTestEnvironment> m_env;
};

void tst_VqPenInput::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqSceneTestEnvironment>();
}

void tst_VqPenInput::cleanup()
{
    m_env.reset();
}

VQ_TEST_CLASS(tst_VqPenInput)
#include "tst_VqPenInput.moc"
