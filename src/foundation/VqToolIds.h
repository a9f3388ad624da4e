#pragma once
#include <QString>
#include <QStringList>

/// The id URIs (scheme "Veltrotool") of the tools a user can place on a page,
/// known here so that the settings can name them all as the default favourite
/// tools without the tools layer.
class VqToolIds final
{
public:
    VqToolIds() = delete;

    static QString mask();
    static QString ruler();
    static QString axes();
    static QString compass();
    static QString protractor();
    static QString triangle();
    static QString magnifier();
    static QString cache();

    /// Every tool id, in the tool palette's order.
    static QStringList all();
};
