#include "VqTestRunner.h"

#include "VqSceneTestEnvironment.h"

#include "VqGraphicsScene.h"

#include <QtTest>

#include <memory>

// Erasing through the eraser tool and eraseLineTo: cuts, whole removals, undo, emptiness: to be implemented.
class tst_VqErasing final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

private:
    std::unique_ptr<VqSceneTestEnvironment> m_env;
};

void tst_VqErasing::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqSceneTestEnvironment>();
}

void tst_VqErasing::cleanup()
{
    m_env.reset();
}

VQ_TEST_CLASS(tst_VqErasing)
#include "tst_VqErasing.moc"
