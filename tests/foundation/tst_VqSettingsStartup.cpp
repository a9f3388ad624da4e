#include "VqTestRunner.h"

#include <QtTest>

class tst_VqSettingsStartup final : public QObject
{
    Q_OBJECT
};

VQ_TEST_CLASS(tst_VqSettingsStartup)
#include "tst_VqSettingsStartup.moc"
