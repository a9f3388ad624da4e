#include "VqTestRunner.h"

#include "VqSceneTestEnvironment.h"

#include "VqGraphicsScene.h"

#include <QtTest>

#include <memory>

// Placing drawing instruments, the spotlight cover, the magnifier and the tool cursors: to be implemented.
class tst_VqToolsAndCursors final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

private:
    std::unique_ptr<VqSceneTestEnvironment> m_env;
};

void tst_VqToolsAndCursors::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqSceneTestEnvironment>();
}

void tst_VqToolsAndCursors::cleanup()
{
    m_env.reset();
}

VQ_TEST_CLASS(tst_VqToolsAndCursors)
#include "tst_VqToolsAndCursors.moc"
