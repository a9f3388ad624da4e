/*
 * Reaches the user's settings file through a short-lived QSettings per call; objects on one path
 * share their entries within the process, so a change shows before it is written to disk.
 */
#include "support/VqTestSettings.h"

#include "foundation/VqSettings.h"

#include <QSettings>

namespace VqTestSettings {

VqSettings *store()
{
    return VqSettings::instance();
}

QString userFilePath()
{
    return VqSettings::userDataDirectory() + QStringLiteral("/VeltroUser.config");
}

QVariant userFileValue(const QString &key)
{
    return QSettings(userFilePath(), QSettings::IniFormat).value(key);
}

bool userFileHolds(const QString &key)
{
    return QSettings(userFilePath(), QSettings::IniFormat).contains(key);
}

void setUserFileValue(const QString &key, const QVariant &value)
{
    QSettings(userFilePath(), QSettings::IniFormat).setValue(key, value);
}

} // namespace VqTestSettings
