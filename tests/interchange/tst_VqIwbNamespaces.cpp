/*
 * Pins the IWB namespace constant to its exact value, so that a change to that string makes a test
 * fail.
 */
#include "support/VqTestRunner.h"

#include "interchange/VqIwbNamespaces.h"

#include <QTest>

// Placeholder until the import and export tests arrive.
class tst_VqIwbNamespaces final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void namespacesAreTheStandardOnes()
    {
        QCOMPARE(VqIwbNamespaces::iwb, QStringLiteral("http://www.imsglobal.org/xsd/iwb_v1p0"));
    }
};

VQ_TEST_CLASS(tst_VqIwbNamespaces)
#include "tst_VqIwbNamespaces.moc"
