#include "VqTestRunner.h"

#include "VqSceneTestEnvironment.h"

#include <QtTest>

#include <memory>

// The document metadata file: writing, reading, sizes and versions: to be implemented.
class tst_VqMetadataFile final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

private:
    std::unique_ptr<VqSceneTestEnvironment> m_env;
};

void tst_VqMetadataFile::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqSceneTestEnvironment>();
}

void tst_VqMetadataFile::cleanup()
{
    m_env.reset();
}

VQ_TEST_CLASS(tst_VqMetadataFile)
#include "tst_VqMetadataFile.moc"
