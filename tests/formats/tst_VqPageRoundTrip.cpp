#include "VqTestRunner.h"

#include "VqSceneTestEnvironment.h"

#include <QtTest>

#include <memory>

// Pages written and read back: equal pages, whole reading and token by token alike, truncated files: to be implemented.
class tst_VqPageRoundTrip final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

private:
    std::unique_ptr<VqSceneTestEnvironment> m_env;
};

void tst_VqPageRoundTrip::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqSceneTestEnvironment>();
}

void tst_VqPageRoundTrip::cleanup()
{
    m_env.reset();
}

VQ_TEST_CLASS(tst_VqPageRoundTrip)
#include "tst_VqPageRoundTrip.moc"
