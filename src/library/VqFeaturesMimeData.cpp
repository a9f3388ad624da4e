/*
 * Advertises the formats QMimeData holds; the element list is not among them.
 */
#include "library/VqFeaturesMimeData.h"

VqFeaturesMimeData::VqFeaturesMimeData() = default;

VqFeaturesMimeData::~VqFeaturesMimeData() = default;

QStringList VqFeaturesMimeData::formats() const
{
    return QMimeData::formats();
}
