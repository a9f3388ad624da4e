#include "VqTestRunner.h"

#include "VqSceneTestEnvironment.h"

#include "VqGraphicsScene.h"

#include <QtTest>

#include <memory>

// Stroke polygon assembly: pieces joining the current stroke, translucent pieces
// cut apart, simplification on release: to be implemented.
class tst_VqStrokeAssembly final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

private:
    std::unique_ptr<VqSceneTestEnvironment> m_env;
};

void tst_VqStrokeAssembly::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqSceneTestEnvironment>();
}

void tst_VqStrokeAssembly::cleanup()
{
    m_env.reset();
}

VQ_TEST_CLASS(tst_VqStrokeAssembly)
#include "tst_VqStrokeAssembly.moc"
