#include "VqPageDescription.h"

#include "VqGraphicsScene.h"

QStringList VqPageDescription::describe(VqGraphicsScene &page)
{
    Q_UNUSED(page)
    // to be implemented
    return {};
}
