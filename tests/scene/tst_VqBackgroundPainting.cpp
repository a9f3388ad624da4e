#include "VqTestRunner.h"

#include "VqSceneTestEnvironment.h"

#include "VqGraphicsScene.h"

#include <QtTest>

#include <memory>

// Background painting rendered to images, the render-target filter and recolouring: to be implemented.
class tst_VqBackgroundPainting final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

private:
    std::unique_ptr<VqSceneTestEnvironment> m_env;
};

void tst_VqBackgroundPainting::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqSceneTestEnvironment>();
}

void tst_VqBackgroundPainting::cleanup()
{
    m_env.reset();
}

VQ_TEST_CLASS(tst_VqBackgroundPainting)
#include "tst_VqBackgroundPainting.moc"
