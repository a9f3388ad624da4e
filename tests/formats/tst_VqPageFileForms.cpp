#include "VqTestRunner.h"

#include "VqSceneTestEnvironment.h"

#include <QtTest>

#include <memory>

// The page file's text forms: number and truth forms, matrix text, version numbers, points text,
// outline opacity and the three stroke elements as written: to be implemented.
class tst_VqPageFileForms final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

private:
    std::unique_ptr<VqSceneTestEnvironment> m_env;
};

void tst_VqPageFileForms::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqSceneTestEnvironment>();
}

void tst_VqPageFileForms::cleanup()
{
    m_env.reset();
}

VQ_TEST_CLASS(tst_VqPageFileForms)
#include "tst_VqPageFileForms.moc"
