#include "VqTestRunner.h"

#include "VqSceneTestEnvironment.h"

#include <QtTest>

#include <memory>

// Malformed and hostile page files: bad numbers, missing attributes, unknown elements, deep
// nesting, entity tricks, references outside the document: to be implemented.
class tst_VqHostilePageFiles final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

private:
    std::unique_ptr<VqSceneTestEnvironment> m_env;
};

void tst_VqHostilePageFiles::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqSceneTestEnvironment>();
}

void tst_VqHostilePageFiles::cleanup()
{
    m_env.reset();
}

VQ_TEST_CLASS(tst_VqHostilePageFiles)
#include "tst_VqHostilePageFiles.moc"
