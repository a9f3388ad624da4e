#pragma once
#include <QPoint>
#include <QWidget>

class QEnterEvent;
class QEvent;
class QMouseEvent;
class QPaintEvent;
class QPixmap;
class VqGraphicsWidgetItem;
class VqW3CWidgetAPI;
class VqWebEngineView;
class VqWidgetOrbelleAPI;

/// A web widget pinned over the control view: the widget's page in a
/// frameless window with a close button and, for widgets that may stand on a
/// page, an unpin button. The window is dragged by its margin. Its page stays
/// inside the widget's package folder; web links open in the system's browser.
class VqToolWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqToolWidget)
public:
    /// Takes widget off its page and shows its page; the window owns widget
    /// until remove().
    VqToolWidget(VqGraphicsWidgetItem *widget, QWidget *parent);
    ~VqToolWidget() override;

    /// Moves the window so that its centre lies on point (parent coordinates).
    void centerOn(const QPoint &point);
    /// The pinned item; null once remove() ran.
    VqGraphicsWidgetItem *graphicsWidget() const;
    /// Forgets the item, closes the inspector, hides the window and deletes it later.
    void remove();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private Q_SLOTS:
    /// Gives the page its script objects "pellam" and, for W3C widgets, "widget".
    void registerAPI();

private:
    void initialize();
    /// Moves the window by a drag that reached position (window coordinates).
    void dragTo(const QPoint &position);
    bool closeButtonContains(const QPoint &position) const;
    bool unpinButtonContains(const QPoint &position) const;

    static QPixmap *sClosePixmap;
    static QPixmap *sUnpinPixmap;

    VqWebEngineView *m_webView = nullptr;
    VqGraphicsWidgetItem *m_graphicsWidget; // owned until remove()
    VqWidgetOrbelleAPI *m_pellam = nullptr;
    VqW3CWidgetAPI *m_widgetAPI = nullptr;
    QPoint m_mousePressPos;
    bool m_moving = false;
    int m_contentMargin = 0;
    int m_frameWidth = 0;
};
