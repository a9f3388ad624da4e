#include "VqTestRunner.h"

#include "VqSceneTestEnvironment.h"

#include <QtTest>

#include <memory>

// The page file entry points: loading messages and missing or unreadable files, persisting with
// its failures, the page uuid rewrite: to be implemented.
class tst_VqPageFileEntryPoints final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

private:
    std::unique_ptr<VqSceneTestEnvironment> m_env;
};

void tst_VqPageFileEntryPoints::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqSceneTestEnvironment>();
}

void tst_VqPageFileEntryPoints::cleanup()
{
    m_env.reset();
}

VQ_TEST_CLASS(tst_VqPageFileEntryPoints)
#include "tst_VqPageFileEntryPoints.moc"
