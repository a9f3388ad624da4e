#include "VqTestRunner.h"

#include "VqSceneTestEnvironment.h"

#include <QtTest>

#include <memory>

// Atomic document file writes and their per-file lock, the page file settings, the document record's
// page count, page resolution and metadata: to be implemented.
class tst_VqDocumentFiles final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

private:
    std::unique_ptr<VqSceneTestEnvironment> m_env;
};

void tst_VqDocumentFiles::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqSceneTestEnvironment>();
}

void tst_VqDocumentFiles::cleanup()
{
    m_env.reset();
}

VQ_TEST_CLASS(tst_VqDocumentFiles)
#include "tst_VqDocumentFiles.moc"
