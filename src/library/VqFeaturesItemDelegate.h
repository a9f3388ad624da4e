#pragma once
#include <QLocale>
#include <QString>
#include <QStyledItemDelegate>
#include <QVariant>

class QListView;

/// Element names in the library list, without package extensions and elided
/// to the view's grid width.
class VqFeaturesItemDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqFeaturesItemDelegate)
public:
    /// view (not owned) gives the width names are elided to; may be null.
    VqFeaturesItemDelegate(QObject *parent, QListView *view);
    ~VqFeaturesItemDelegate() override;

    QString displayText(const QVariant &value, const QLocale &locale) const override;

private:
    QListView *m_view;
};
