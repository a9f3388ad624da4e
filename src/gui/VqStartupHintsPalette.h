#pragma once
#include "gui/VqFloatingPalette.h"

#include <QPixmap>

class QCheckBox;
class QHBoxLayout;
class QMouseEvent;
class QPaintEvent;
class QShowEvent;
class QVBoxLayout;
class VqWebEngineView;
class VqWidgetOrbelleAPI;

/// The hints and tips page (the hints folder's "index.html") in a fixed
/// 800 x 600 palette with a close image in its top-left corner and a check box
/// that decides whether the hints show at the next start. The page stays
/// inside the hints folder; web links open in the system's browser. Created
/// hidden; hiding keeps it for the next show.
class VqStartupHintsPalette final : public VqFloatingPalette
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqStartupHintsPalette)
public:
    explicit VqStartupHintsPalette(QWidget *parent);
    ~VqStartupHintsPalette() override;

protected:
    int borderWidth() const override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    /// Centred horizontally, one fifth of the free height from the top.
    void showEvent(QShowEvent *event) override;

private Q_SLOTS:
    /// Stores whether the hints show at the next start.
    void onShowNextTimeStateChanged(int state);

private:
    void setupWebView();

    QVBoxLayout *m_layout = nullptr;
    VqWebEngineView *m_webView = nullptr;
    VqWidgetOrbelleAPI *m_pellam = nullptr;
    QHBoxLayout *m_buttonLayout = nullptr;
    QCheckBox *m_showNextTime = nullptr;
    QPixmap m_closePixmap;
};
