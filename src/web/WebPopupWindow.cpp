/*
 * Wraps one WebView in a window of its own and lets the page drive it: title, address, icon, size
 * and closing all arrive as signals. Construction leaves the window hidden; the page's geometry
 * request sizes it and then shows it. Closing deletes the window together with its view, so a
 * pointer from view() must not outlive a close.
 */
#include "web/WebPopupWindow.h"

#include "web/WebPage.h"
#include "web/WebView.h"

#include <QAction>
#include <QIcon>
#include <QLineEdit>
#include <QRect>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

WebPopupWindow::WebPopupWindow(QWebEngineProfile *profile)
    : m_urlLineEdit(new QLineEdit(this))
    , m_favAction(new QAction(this))
    , m_view(new WebView(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_urlLineEdit);
    layout->addWidget(m_view);

    // Set before the connections below: they reach the page through page() and would otherwise
    // attach to a different one. The view is the page's parent and deletes it.
    m_view->setPage(new WebPage(profile, m_view));
    m_view->setFocus();

    m_urlLineEdit->setReadOnly(true);
    m_urlLineEdit->addAction(m_favAction, QLineEdit::LeadingPosition);

    connect(m_view, &WebView::titleChanged, this, &QWidget::setWindowTitle);
    connect(m_view, &WebView::urlChanged, this,
            [this](const QUrl &url) { m_urlLineEdit->setText(url.toDisplayString()); });
    connect(m_view, &WebView::favIconChanged, m_favAction, &QAction::setIcon);
    connect(m_view->page(), &QWebEnginePage::geometryChangeRequested, this,
            &WebPopupWindow::handleGeometryChangeRequested);
    connect(m_view->page(), &QWebEnginePage::windowCloseRequested, this, &QWidget::close);
}

WebPopupWindow::~WebPopupWindow() = default;

WebView *WebPopupWindow::view() const
{
    return m_view;
}

void WebPopupWindow::handleGeometryChangeRequested(const QRect &newGeometry)
{
    // The page asks for the outer frame; before a native window exists its
    // frame is unknown, so the default geometry stays.
    if (QWindow *window = windowHandle())
        setGeometry(newGeometry.marginsRemoved(window->frameMargins()));
    show();
    m_view->setFocus();
}
