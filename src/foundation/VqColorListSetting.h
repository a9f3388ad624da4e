#pragma once
#include "foundation/VqSetting.h"

#include <QColor>
#include <QList>

/// A setting whose value is a list of colour names ("#RRGGBB", "#AARRGGBB" or
/// an SVG name), kept parsed as colours. With an alpha of 0 or more every
/// parsed colour takes that alpha; with a negative alpha each colour keeps the
/// alpha of its name. A name that cannot be read gives an invalid colour in its
/// place, so positions stay aligned with the names.
///
/// The parsed colours follow the names only through the constructor, reset()
/// and setColor(); a plain set() leaves them as they were.
class VqColorListSetting final : public VqSetting
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqColorListSetting)
public:
    VqColorListSetting(VqSettings *owner, const QString &domain, const QString &key, const QVariant &defaultValue,
                       double alpha);
    /// An empty list without a store, for the type system; its alpha is -1.
    explicit VqColorListSetting(QObject *parent = nullptr);
    ~VqColorListSetting() override;

    /// Sets the default names, parses them again and always tells the store
    /// that the colours changed (VqSettings::colorChanged()).
    QVariant reset() override;

    QList<QColor> colors() const;
    /// Replaces the colour at index: the stored name carries color's own alpha
    /// (HexArgb), the parsed colour the list's alpha when that is 0 or more.
    /// An index outside the list is refused with a warning.
    void setColor(int index, const QColor &color);
    /// Gives every parsed colour this alpha (0 to 1) and tells the store that
    /// the colours changed; the stored names keep theirs.
    void setAlpha(double alpha);

private:
    void parseColors();
    QColor withListAlpha(QColor color) const;

    QList<QColor> m_colors;
    double m_alpha = -1;
};
