#pragma once
#include <QObject>
#include <QPointer>

#include <memory>

class VqGraphicsScene;
class VqGraphicsWidgetItem;

/// The script object that a widget's page reaches as "pellam": what the page
/// may do on the board acts on one page scene. Without a scene (the start-up
/// hints) it acts on none.
class VqWidgetOrbelleAPI final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqWidgetOrbelleAPI)
public:
    /// widget is not owned and may be null.
    VqWidgetOrbelleAPI(std::shared_ptr<VqGraphicsScene> scene, VqGraphicsWidgetItem *widget);
    ~VqWidgetOrbelleAPI() override;

    /// Points the object at another page scene.
    void setScene(std::shared_ptr<VqGraphicsScene> scene);
    /// The page scene acted on; empty when none is set or it is gone.
    std::shared_ptr<VqGraphicsScene> scene() const;
    VqGraphicsWidgetItem *widget() const;

private:
    std::weak_ptr<VqGraphicsScene> m_scene; // the page lives as long as its document keeps it
    VqGraphicsWidgetItem *m_widget;         // not owned
};
