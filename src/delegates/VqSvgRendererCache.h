#pragma once
#include <QString>

class QObject;
class QSvgRenderer;

/// One renderer per picture for the controls around items, which show the same
/// few pictures again and again: parsing each picture anew for every button
/// and handle made the controls of each text item cost about a millisecond.
class VqSvgRendererCache final
{
public:
    VqSvgRendererCache() = delete;

    /// The renderer of fileName (a resource path such as ":/images/close.svg").
    /// On the application's thread it is shared and owned by the application
    /// object; elsewhere it is a new one owned by owner.
    static QSvgRenderer *renderer(const QString &fileName, QObject *owner);
};
