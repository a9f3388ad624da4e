#pragma once
#include <QWidget>

class QAction;
class QLineEdit;
class QRect;
class QWebEngineProfile;
class WebView;

/// A top-level window for a page's dialog window: its address read-only with
/// the page's icon above one view. It shows itself at the page's first
/// geometry request and deletes itself when closed.
class WebPopupWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WebPopupWindow)
public:
    /// Its page runs on profile (not owned).
    explicit WebPopupWindow(QWebEngineProfile *profile);
    ~WebPopupWindow() override;

    WebView *view() const;

private Q_SLOTS:
    void handleGeometryChangeRequested(const QRect &newGeometry);

private:
    QLineEdit *m_urlLineEdit;  // child
    QAction *m_favAction;      // child
    WebView *m_view;           // child
};
