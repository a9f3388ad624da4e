#include "VqTestRunner.h"

#include "VqSceneTestEnvironment.h"

#include <QtTest>

#include <memory>

// Page thumbnails: size and proportions, background, tools left out, rewriting, generation: to be implemented.
class tst_VqThumbnails final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

private:
    std::unique_ptr<VqSceneTestEnvironment> m_env;
};

void tst_VqThumbnails::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqSceneTestEnvironment>();
}

void tst_VqThumbnails::cleanup()
{
    m_env.reset();
}

VQ_TEST_CLASS(tst_VqThumbnails)
#include "tst_VqThumbnails.moc"
