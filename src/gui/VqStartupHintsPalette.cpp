/*
 * Shows a local web page of hints in a floating palette, with a painted close picture and a check
 * box that stores whether hints are enabled. The constructor builds everything once and leaves the
 * palette hidden. Each show sizes and places it again, and releasing the mouse on the close
 * picture only hides it, so the same object can be shown again.
 */
#include "gui/VqStartupHintsPalette.h"

#include "web/VqWebController.h"
#include "web/WebPage.h"
#include "widgets/VqWebEngineView.h"
#include "widgets/VqWidgetOrbelleAPI.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRect>
#include <QShowEvent>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineProfile>

VqStartupHintsPalette::VqStartupHintsPalette(QWidget *parent)
    : VqFloatingPalette(eMinimizedLocation_Right, parent)
    , m_closePixmap(QStringLiteral(":/images/close.svg"))
{
    setObjectName(QStringLiteral("VqStartupHintsPalette"));
    setFixedSize(800, 600);
    m_layout = new QVBoxLayout(this);
    // The deeper top margin leaves a strip above the web view, where the close picture is painted.
    m_layout->setContentsMargins(10, 28, 10, 10);
    // Needs m_layout, and runs before the button row is added so that the page sits above it.
    setupWebView();

    m_buttonLayout = new QHBoxLayout;
    m_layout->addLayout(m_buttonLayout);
    m_showNextTime = new QCheckBox(tr("Visible next time"), this);
    // Set before connecting, so that loading the setting does not write it back.
    m_showNextTime->setChecked(VqSettings::instance()->appEnableStartupHints->get().toBool());
    connect(m_showNextTime, &QCheckBox::stateChanged, this, &VqStartupHintsPalette::onShowNextTimeStateChanged);
    m_buttonLayout->addStretch();
    m_buttonLayout->addWidget(m_showNextTime);
    // An explicitly hidden child stays hidden when its parent is shown.
    hide();
}

VqStartupHintsPalette::~VqStartupHintsPalette() = default;

void VqStartupHintsPalette::setupWebView()
{
    const QString hintsFolder = VqSettings::instance()->startupHintsDirectory();
    const QString pagePath = hintsFolder + QStringLiteral("/index.html");

    m_webView = new VqWebEngineView(this);
    // The page may reach the board through "pellam": it stays in the hints folder.
    auto *page = new WebPage(QWebEngineProfile::defaultProfile(), m_webView);
    page->setLocalFolder(hintsFolder);
    m_webView->setPage(page);

    m_pellam = new VqWidgetOrbelleAPI(nullptr, nullptr);
    // Makes the palette the owner, so the object is deleted with it.
    m_pellam->setParent(this);
    auto *channel = new QWebChannel(this);
    // The channel, its object and the scripts are set up before load(), so they are in place when
    // the page starts.
    page->setWebChannel(channel);
    channel->registerObject(QStringLiteral("pellam"), m_pellam);
    VqWebController::injectScripts(m_webView);

    // Without an index.html nothing is loaded, but the palette still works.
    if (QFileInfo::exists(pagePath))
        m_webView->load(QUrl::fromLocalFile(pagePath));
    m_webView->setAcceptDrops(false);
    m_layout->addWidget(m_webView);
}

int VqStartupHintsPalette::borderWidth() const
{
    // A wide ring: dragged, the palette may pass its parent's edges by 30 pixels.
    return 40;
}

void VqStartupHintsPalette::paintEvent(QPaintEvent *event)
{
    // The base class paints first; otherwise its drawing could cover the picture.
    VqFloatingPalette::paintEvent(event);
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_closePixmap);
}

void VqStartupHintsPalette::mouseReleaseEvent(QMouseEvent *event)
{
    // Must match where paintEvent draws the picture. A picture that failed to load has an empty
    // size, so no release would hit it.
    const QRect closeArea(QPoint(0, 0), m_closePixmap.size());
    if (closeArea.contains(event->position().toPoint())) {
        event->accept();
        hide();
    }
    VqFloatingPalette::mouseReleaseEvent(event);
}

void VqStartupHintsPalette::showEvent(QShowEvent *event)
{
    // Sizing comes first because the position depends on it. In a 1920 x 1080 parent, an 800 x 600
    // palette lands at x 560, y 96: centred across, with a fifth of the spare height above.
    adjustSizeToContents(true);
    if (const QWidget *parent = parentWidget())
        move((parent->width() - width()) / 2, (parent->height() - height()) / 5);
    // Placed by hand: the floating palette's clamping on show does not run.
    QWidget::showEvent(event);
}

void VqStartupHintsPalette::onShowNextTimeStateChanged(int state)
{
    VqSettings::instance()->appEnableStartupHints->setBool(state == Qt::Checked);
}
