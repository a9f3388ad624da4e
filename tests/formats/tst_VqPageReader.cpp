#include "VqTestRunner.h"

#include "VqSceneTestEnvironment.h"

#include <QtTest>

#include <memory>

// The page reader: root attributes, strokes groups and stroke elements, images, SVG and PDF
// pages, the groups section: to be implemented.
class tst_VqPageReader final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

private:
    std::unique_ptr<VqSceneTestEnvironment> m_env;
};

void tst_VqPageReader::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqSceneTestEnvironment>();
}

void tst_VqPageReader::cleanup()
{
    m_env.reset();
}

VQ_TEST_CLASS(tst_VqPageReader)
#include "tst_VqPageReader.moc"
