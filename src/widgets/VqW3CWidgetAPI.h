#pragma once
#include <QObject>

class VqGraphicsW3CWidgetItem;

/// The script object a W3C widget's page reaches as "widget": the board tells
/// the page through its signals when the pointer enters or leaves the widget.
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

private:
    VqGraphicsW3CWidgetItem *m_widget; // not owned
};
