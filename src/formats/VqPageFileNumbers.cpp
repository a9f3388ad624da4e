#include "VqPageFileNumbers.h"

QString VqPageFileNumbers::shortForm(qreal value)
{
    Q_UNUSED(value)
    // to be implemented
    return {};
}

QString VqPageFileNumbers::sixDecimals(qreal value)
{
    Q_UNUSED(value)
    // to be implemented
    return {};
}

QString VqPageFileNumbers::twoDecimals(qreal value)
{
    Q_UNUSED(value)
    // to be implemented
    return {};
}

qreal VqPageFileNumbers::toReal(QStringView text, bool *ok)
{
    Q_UNUSED(text)
    if (ok)
        *ok = false;
    // to be implemented
    return 0;
}

int VqPageFileNumbers::toInt(QStringView text, bool *ok)
{
    Q_UNUSED(text)
    if (ok)
        *ok = false;
    // to be implemented
    return 0;
}

bool VqPageFileNumbers::isTrue(QStringView text)
{
    Q_UNUSED(text)
    // to be implemented
    return false;
}
