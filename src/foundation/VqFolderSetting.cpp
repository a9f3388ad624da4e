/*
 * Expands the placeholders in the base setting's value on each get(), without writing the expanded
 * text back to the setting.
 */
#include "foundation/VqFolderSetting.h"

#include "foundation/VqSettings.h"

VqFolderSetting::VqFolderSetting(VqSettings *owner, const QString &domain, const QString &key,
                                 const QString &defaultFolder)
    : VqSetting(owner, domain, key, defaultFolder)
{ }

VqFolderSetting::~VqFolderSetting() = default;

QVariant VqFolderSetting::get()
{
    return VqSettings::replaceWildcard(VqSetting::get().toString());
}
