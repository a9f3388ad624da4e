#include "VqTestRunner.h"

#include "VqSceneTestEnvironment.h"

#include "VqGraphicsScene.h"

#include <QtTest>

#include <memory>

// The PDF page item over a renderer double, and the PDF item base: to be implemented.
class tst_VqPdfItem final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

private:
    std::unique_ptr<VqSceneTestEnvironment> m_env;
};

void tst_VqPdfItem::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqSceneTestEnvironment>();
}

void tst_VqPdfItem::cleanup()
{
    m_env.reset();
}

VQ_TEST_CLASS(tst_VqPdfItem)
#include "tst_VqPdfItem.moc"
