#include "support/VqTestRunner.h"

#include <QOpenGLContext>
#include <QTest>

// What every scenario under the private X server shares: the xcb platform with
// no GL integration, so none of them loads the machine's GL driver, whose
// allocations the leak check of the sanitized build cannot name.
class tst_VqXvfbScenarios final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scenarioCreatesNoGlContext()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QOpenGLContext context;
        QVERIFY(!context.create());
    }
};

VQ_TEST_SCENARIO(tst_VqXvfbScenarios)
#include "tst_VqXvfbScenarios.moc"
