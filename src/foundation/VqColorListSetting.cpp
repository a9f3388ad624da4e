/*
 * Keeps a list of colour names together with the colours parsed from them, so that colors()
 * answers without parsing. parseColors() rebuilds the parsed list from the names, while setColor()
 * and setAlpha() change it in place. The colours put into it pass through withListAlpha().
 */
#include "foundation/VqColorListSetting.h"

#include "foundation/VqLog.h"
#include "foundation/VqSettings.h"

VqColorListSetting::VqColorListSetting(VqSettings *owner, const QString &domain, const QString &key,
                                       const QVariant &defaultValue, double alpha)
    : VqSetting(owner, domain, key, defaultValue)
    , m_alpha(alpha)
{
    // Needs the base class and m_alpha initialised, as it reads the names through get().
    parseColors();
}

VqColorListSetting::VqColorListSetting(QObject *parent)
    : VqSetting(parent)
{ }

VqColorListSetting::~VqColorListSetting() = default;

QVariant VqColorListSetting::reset()
{
    const QVariant defaultNames = VqSetting::reset();
    parseColors();
    if (owner())
        owner()->colorChanged();
    return defaultNames;
}

QList<QColor> VqColorListSetting::colors() const
{
    return m_colors;
}

void VqColorListSetting::setColor(int index, const QColor &color)
{
    QStringList names = get().toStringList();
    // Both lengths are checked because a plain set() may have changed the number of names without
    // a new parse.
    if (index < 0 || index >= names.size() || index >= m_colors.size()) {
        qCWarning(lcFoundation) << "No colour at index" << index << "of" << path();
        return;
    }
    names[index] = color.name(QColor::HexArgb);
    // Set by hand, as set() does not parse the names again.
    m_colors[index] = withListAlpha(color);
    set(names);
}

void VqColorListSetting::setAlpha(double alpha)
{
    m_alpha = alpha;
    for (QColor &color : m_colors)
        color = withListAlpha(color);
    if (owner())
        owner()->colorChanged();
}

void VqColorListSetting::parseColors()
{
    m_colors.clear();
    const QStringList names = get().toStringList();
    for (const QString &name : names)
        m_colors.append(withListAlpha(QColor::fromString(name)));
}

QColor VqColorListSetting::withListAlpha(QColor color) const
{
    if (m_alpha >= 0)
        color.setAlphaF(float(m_alpha));
    return color;
}
