#pragma once
#include "foundation/VqSetting.h"

#include <QString>
#include <QVariant>

/// A setting that holds a folder of the user who runs the program, such as the
/// folder a file dialog last showed. Its default is the placeholder of a
/// user's folder ("{Documents}"), which the machine file keeps for every user;
/// get() gives the value with its placeholders expanded for the current user
/// (VqSettings::replaceWildcard()).
class VqFolderSetting final : public VqSetting
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqFolderSetting)
public:
    VqFolderSetting(VqSettings *owner, const QString &domain, const QString &key, const QString &defaultFolder);
    ~VqFolderSetting() override;

    QVariant get() override;
};
