#include "VqTestRunner.h"

#include "VqSceneTestEnvironment.h"

#include "VqGraphicsScene.h"

#include <QtTest>

#include <memory>

// Normalized page rectangle, item rectangles, grid snapping and file dependencies: to be implemented.
class tst_VqSnapping final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

private:
    std::unique_ptr<VqSceneTestEnvironment> m_env;
};

void tst_VqSnapping::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqSceneTestEnvironment>();
}

void tst_VqSnapping::cleanup()
{
    m_env.reset();
}

VQ_TEST_CLASS(tst_VqSnapping)
#include "tst_VqSnapping.moc"
