#include "VqTestRunner.h"

#include "VqSceneTestEnvironment.h"

#include <QtTest>

#include <memory>

// The page writer: the root element, the view rectangle and background rectangle, the order of
// the items, one "g" per stroke, image, SVG and PDF elements, the groups section, stored z values: to be implemented.
class tst_VqPageWriter final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

private:
    std::unique_ptr<VqSceneTestEnvironment> m_env;
};

void tst_VqPageWriter::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqSceneTestEnvironment>();
}

void tst_VqPageWriter::cleanup()
{
    m_env.reset();
}

VQ_TEST_CLASS(tst_VqPageWriter)
#include "tst_VqPageWriter.moc"
