#pragma once
#include <QObject>
#include <QPointer>

class VqGraphicsW3CWidgetItem;

/// The script object a W3C widget's page reaches as "widget": the package's
/// description, its preferences, and signals for the pointer entering and
/// leaving the widget and for its removal from the page.
class VqW3CWidgetAPI final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqW3CWidgetAPI)
public:
    /// widget is not owned.
    explicit VqW3CWidgetAPI(VqGraphicsW3CWidgetItem *widget, QObject *parent = nullptr);
    ~VqW3CWidgetAPI() override;

    VqGraphicsW3CWidgetItem *widget() const;

Q_SIGNALS:
    void onenter();
    void onleave();
    void onremove();

private:
    QPointer<VqGraphicsW3CWidgetItem> m_widget;
};
