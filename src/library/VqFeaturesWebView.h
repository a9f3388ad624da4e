#pragma once
#include <QPointer>
#include <QWidget>

class QVBoxLayout;
class QWebEngineView;
class VqFeature;
class VqWidgetOrbelleAPI;

/// The library palette's web page: shows a search widget of the library in a
/// web view whose pages reach the board through "pellam".
class VqFeaturesWebView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqFeaturesWebView)
public:
    VqFeaturesWebView(QWidget *parent = nullptr, const char *name = "VqFeaturesWebView");
    ~VqFeaturesWebView() override;

    /// Loads the start file that the search widget folder's config.xml names,
    /// or the folder itself when it names none.
    void displayElement(const VqFeature &element);

private:
    QWebEngineView *m_webView = nullptr; // child
    QVBoxLayout *m_layout = nullptr;     // child
    // A child of the board page shown at construction, which may go first.
    QPointer<VqWidgetOrbelleAPI> m_api;
};
