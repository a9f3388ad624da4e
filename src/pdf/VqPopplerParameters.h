#pragma once
#include <QString>

/// poppler's global parameters, which every use of poppler in a process needs.
class VqPopplerParameters final
{
public:
    VqPopplerParameters() = delete;

    /// Makes them unless they exist, with the base fonts from fontsFolder
    /// when that is a folder, else from fontconfig. Not thread-safe.
    static void ensure(const QString &fontsFolder);
    /// Frees them.
    static void free();
};
