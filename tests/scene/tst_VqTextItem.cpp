#include "VqTestRunner.h"

#include "VqSceneTestEnvironment.h"

#include "VqGraphicsScene.h"

#include <QtTest>

#include <memory>

// The text item, its insertions (addTextWithFont, addTextHtml) and the text undo command: to be implemented.
class tst_VqTextItem final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

private:
    std::unique_ptr<VqSceneTestEnvironment> m_env;
};

void tst_VqTextItem::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqSceneTestEnvironment>();
}

void tst_VqTextItem::cleanup()
{
    m_env.reset();
}

VQ_TEST_CLASS(tst_VqTextItem)
#include "tst_VqTextItem.moc"
