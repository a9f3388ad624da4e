#pragma once
#include <QString>
#include <QVariant>

class VqSettings;

/// Helpers for tests of the process's one settings store and the user's
/// settings file it saves to.
namespace VqTestSettings {
/// VqSettings::instance().
VqSettings *store();
QString userFilePath();
/// What another settings object on the user file sees: the store's entries,
/// and after a save the file's content.
QVariant userFileValue(const QString &key);
bool userFileHolds(const QString &key);
/// Changes the user file's entry as another writer of the file in this process would.
void setUserFileValue(const QString &key, const QVariant &value);
} // namespace VqTestSettings
