#pragma once
#include "widgets/VqW3CWebStorage.h"

#include <QPointer>
#include <QString>

class VqGraphicsW3CWidgetItem;

/// A W3C widget's preferences as web storage ("widget.preferences"): the
/// names its config.xml declares, with the values set for this item or the
/// declared defaults. Only declared, writable preferences can be set.
class VqW3CWidgetPreferenceAPI final : public VqW3CWebStorage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqW3CWidgetPreferenceAPI)
public:
    /// widget is not owned and may be null.
    explicit VqW3CWidgetPreferenceAPI(VqGraphicsW3CWidgetItem *widget, QObject *parent = nullptr);
    ~VqW3CWidgetPreferenceAPI() override;

    /// The number of declared preferences.
    int length() const override;
    // Not slots again: the web channel would see each name twice. The base's slots call these.
    /// The declared name at index, in ascending order.
    QString key(int index) const override;
    /// The value set for the item, else the declared default, else "".
    QString getItem(const QString &key) const override;
    /// Only for a declared preference that is not read-only; an unchanged
    /// value is ignored, a new one marks the page modified.
    void setItem(const QString &key, const QString &value) override;
    /// Forgets the value set for key (any key), so the default shows again.
    void removeItem(const QString &key) override;
    void clear() override;

private:
    QPointer<VqGraphicsW3CWidgetItem> m_widget;
};
