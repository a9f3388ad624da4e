#pragma once
#include <QString>

/// A version text turned into one comparable unsigned number.
///
/// Accepted forms: "a.b", "a.b.c" (releases) and "a.b.c.stage.n" (pre-releases,
/// stage starting with "a" for alpha, "b" for beta, anything else such as "rc"),
/// with "-" or "." between parts. A release ranks above every pre-release of the
/// same a.b.c. Parts are expected below 100 (a below 43); larger ones spill into the
/// next field or wrap, and then compare wrongly.
class VqVersion
{
public:
    explicit VqVersion(const QString &version);
    virtual ~VqVersion();

    /// a·100000000 + b·1000000 + c·10000 + stage·100 + n, modulo 2^32. A text of
    /// any other number of parts logs a warning and gives 0, below every valid version.
    quint32 toUInt() const;

    bool operator<(const VqVersion &other) const;
    bool operator==(const VqVersion &other) const;
    bool operator>(const VqVersion &other) const;

private:
    QString m_version;
};
