/*
 * Turns a version text into one number and compares versions by that number alone. The text is
 * kept as given and split again at each comparison, so "1.2" and "1.2.0" are equal.
 */
#include "foundation/VqVersion.h"

#include "foundation/VqLog.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

constexpr quint32 AlphaStage = 10;
constexpr quint32 BetaStage = 11;
constexpr quint32 OtherPreReleaseStage = 15;
constexpr quint32 ReleaseStage = 17;

quint32 preReleaseStage(const QString &stagePart)
{
    if (stagePart.startsWith(QLatin1Char('a')))
        return AlphaStage;
    if (stagePart.startsWith(QLatin1Char('b')))
        return BetaStage;
    return OtherPreReleaseStage;
}

// Unsigned arithmetic on purpose: the number wraps modulo 2^32 rather than overflowing.
quint32 versionNumber(quint32 major, quint32 minor, quint32 patch, quint32 stage, quint32 build)
{
    // Two decimal digits for each field after the first, so the leftmost difference decides: 1.7.2
    // gives 107021700, and its third alpha, 1.7.2-a-3, gives 107021003, which is lower.
    return major * 100000000u + minor * 1000000u + patch * 10000u + stage * 100u + build;
}

} // namespace

VqVersion::VqVersion(const QString &version)
    : m_version(version)
{
}

VqVersion::~VqVersion() = default;

quint32 VqVersion::toUInt() const
{
    static const QRegularExpression separator(QStringLiteral("[-\\.]"));

    const QStringList parts = m_version.split(separator);
    // A part that is not a number reads as 0.
    const auto part = [&parts](int index) { return parts.at(index).toUInt(); };
    switch (parts.size()) {
    case 2:
        return versionNumber(part(0), part(1), 0, ReleaseStage, 0);
    case 3:
        return versionNumber(part(0), part(1), part(2), ReleaseStage, 0);
    case 5:
        return versionNumber(part(0), part(1), part(2), preReleaseStage(parts.at(3)), part(4));
    // Four parts end here too: "1.2.3-rc4" has no separator before its last number, while
    // "1.2.3-rc.4" splits into five.
    default:
        qCWarning(lcFoundation, "Unknown version format.");
        return 0;
    }
}

bool VqVersion::operator<(const VqVersion &other) const
{
    return toUInt() < other.toUInt();
}

bool VqVersion::operator==(const VqVersion &other) const
{
    return toUInt() == other.toUInt();
}

bool VqVersion::operator>(const VqVersion &other) const
{
    return toUInt() > other.toUInt();
}
