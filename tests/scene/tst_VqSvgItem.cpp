#include "VqTestRunner.h"

#include "VqSceneTestEnvironment.h"

#include "VqGraphicsScene.h"

#include <QtTest>

#include <memory>

// The SVG item and its insertion into a page (addSvg): to be implemented.
class tst_VqSvgItem final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

private:
    std::unique_ptr<VqSceneTestEnvironment> m_env;
};

void tst_VqSvgItem::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqSceneTestEnvironment>();
}

void tst_VqSvgItem::cleanup()
{
    m_env.reset();
}

VQ_TEST_CLASS(tst_VqSvgItem)
#include "tst_VqSvgItem.moc"
