#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QGraphicsSceneDragDropEvent;
class QMimeData;
class QWebEnginePage;
class VqGraphicsScene;
class VqGraphicsWidgetItem;

/// The script object that a widget's page reaches as "pellam": what the page
/// may do on the board acts on one page scene. Without a scene (the start-up
/// hints) it acts on none.
///
/// The drawing and clearing slots and the metadata hand-over serve only the
/// page given to setPackagePage() while it shows a local file inside its
/// package folder: remote content in a widget cannot wipe or draw on a page.
class VqWidgetOrbelleAPI final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqWidgetOrbelleAPI)
public:
    /// A child of scene (no parent without one); widget is not owned and may be null.
    VqWidgetOrbelleAPI(std::shared_ptr<VqGraphicsScene> scene, VqGraphicsWidgetItem *widget = nullptr);
    ~VqWidgetOrbelleAPI() override;

    /// The page scene acted on; empty when none is set or it is gone.
    std::shared_ptr<VqGraphicsScene> scene() const;
    /// Null when there is none or it is gone.
    VqGraphicsWidgetItem *widget() const;
    /// The web page that holds this object and the folder its content must lie in.
    void setPackagePage(QWebEnginePage *page, const QString &packageFolder);

public Q_SLOTS:
    /// Points the object at another page scene.
    void setScene(std::shared_ptr<VqGraphicsScene> scene);
    /// Takes a drop on the widget when the page asked for it (enableDropOnWidget()):
    /// copies or downloads the file into the widget's objects folder and gives
    /// the event a description of it; false when the page handles the drop itself.
    bool ProcessDropEvent(QGraphicsSceneDragDropEvent *event);
    bool isDropableData(const QMimeData *pMimeData) const;

private:
    std::weak_ptr<VqGraphicsScene> m_scene; // the page lives as long as its document keeps it
    QPointer<VqGraphicsWidgetItem> m_widget;
    QPointer<QWebEnginePage> m_packagePage;
    QString m_packageFolder;
};
