/*
 * Edits the spotlight found on the active page. A page change runs updateCurrentCache(), which
 * looks for the marked item, loads its values into the controls and stores it in m_currentCache.
 * The control slots write to the spotlight through that pointer and do nothing to it while it is
 * null, so a null pointer is also how the code fills the controls without changing the page.
 * Closing takes the spotlight off the page, forgets it and asks for the tab to be hidden.
 */
#include "gui/VqCachePropertiesWidget.h"

#include "tools/VqGraphicsCache.h"

#include "scene/VqGraphicsScene.h"

#include "board/VqBoardController.h"

#include "app/VqAnswerProvider.h"
#include "app/VqApplication.h"
#include "app/VqApplicationController.h"

#include "foundation/VqFileSystemUtils.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QGraphicsItem>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QList>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <memory>

namespace VqCachePropertiesWidgetPrivate {
// The spotlight marks itself with the text "Cache" under this item data key.
constexpr int spotlightMarkKey = 256;
const QString dockButtonName = QStringLiteral("DockPaletteWidgetButton");

// Every spotlight any tab has shown, once each: shared by the whole program.
// The entries are only compared, never followed.
QList<const VqGraphicsCache *> &knownSpotlights()
{
    // Created on first use and kept until the program ends.
    static QList<const VqGraphicsCache *> spotlights;
    return spotlights;
}

// True without an application controller; otherwise the mode must be Board and the desktop must
// not be showing over it.
bool boardInFront()
{
    const VqApplicationController *application = VqApplication::applicationController;
    return !application
        || (application->displayMode() == int(VqApplicationController::MainMode::Board)
            && !application->isShowingDesktop());
}

// The topmost spotlight of page; null without page or spotlight.
VqGraphicsCache *spotlightOf(const VqGraphicsScene *page)
{
    if (!page)
        return nullptr;
    // Descending order starts with the topmost item, so the first marked one decides. If it is not
    // a VqGraphicsCache, the cast gives null and the search still ends.
    for (QGraphicsItem *item : page->items(Qt::DescendingOrder)) {
        if (item->data(spotlightMarkKey).toString() == QLatin1String("Cache"))
            return dynamic_cast<VqGraphicsCache *>(item);
    }
    return nullptr;
}

QPixmap swatch(const QColor &color)
{
    QPixmap pixmap(32, 32);
    // A new pixmap has undefined content; clearing it first also lets a translucent colour stay
    // translucent in the icon.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setBackground(Qt::transparent);
    painter.setBrush(color);
    painter.drawRect(0, 0, 32, 32);
    return pixmap;
}
} // namespace VqCachePropertiesWidgetPrivate

using namespace VqCachePropertiesWidgetPrivate;

VqCachePropertiesWidget::VqCachePropertiesWidget(QWidget *parent, const char *name)
    : VqDockPaletteWidget(parent)
{
    setObjectName(QString::fromLatin1(name));
    // A QWidget subclass paints its style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(VqFileSystemUtils::readTextFile(QStringLiteral(":style.qss")));
    m_name = QStringLiteral("CachePropWidget");
    m_visibleState = false;
    m_iconToLeft = QPixmap(QStringLiteral(":images/cache_open.png"));
    m_iconToRight = QPixmap(QStringLiteral(":images/cache_close.png"));

    setContentsMargins(10, 10, 10, 10);
    m_mainLayout = new QVBoxLayout(this);
    m_titleLabel = new QLabel(tr("Cache Properties"), this);
    m_titleLabel->setObjectName(QStringLiteral("DockPaletteWidgetTitle"));
    m_propertiesBox = new QWidget(this);
    m_propertiesBox->setObjectName(QStringLiteral("DockPaletteWidgetBox"));
    m_mainLayout->addWidget(m_titleLabel, 0);
    m_mainLayout->addWidget(m_propertiesBox, 1);
    auto *boxLayout = new QVBoxLayout(m_propertiesBox);

    auto *colorRow = new QHBoxLayout;
    m_colorButton = new QPushButton(m_propertiesBox);
    m_colorButton->setObjectName(dockButtonName);
    colorRow->addWidget(new QLabel(tr("Color:"), m_propertiesBox));
    colorRow->addWidget(m_colorButton);
    // Needs the colour button, whose icon it sets. No spotlight is current yet, so this changes
    // just the swatch and the remembered colour.
    updateCacheColor(Qt::black);
    colorRow->addStretch(1);
    boxLayout->addLayout(colorRow);

    auto *shapeRow = new QHBoxLayout;
    // A button group is exclusive by default, so checking one shape unchecks the other.
    m_shapeButtons = new QButtonGroup(this);
    shapeRow->addWidget(new QLabel(tr("Shape:"), m_propertiesBox));
    m_squareButton = addShapeButton(shapeRow, QStringLiteral(":images/cache_square.png"), VqGraphicsCache::Square);
    m_circleButton = addShapeButton(shapeRow, QStringLiteral(":images/cache_circle.png"), VqGraphicsCache::Circle);
    shapeRow->addStretch(1);
    boxLayout->addLayout(shapeRow);
    m_circleButton->setChecked(true);

    auto *sizeRow = new QHBoxLayout;
    m_sizeSlider = new QSlider(Qt::Horizontal, m_propertiesBox);
    m_sizeSlider->setMinimumHeight(20);
    m_sizeSlider->setRange(50, 200);
    sizeRow->addWidget(new QLabel(tr("Size:"), m_propertiesBox), 0);
    sizeRow->addWidget(m_sizeSlider, 1);
    boxLayout->addLayout(sizeRow);

    auto *closeRow = new QHBoxLayout;
    m_closeButton = new QPushButton(tr("Close"), m_propertiesBox);
    m_closeButton->setObjectName(dockButtonName);
    closeRow->addWidget(m_closeButton);
    closeRow->addStretch(1);
    boxLayout->addLayout(closeRow);
    boxLayout->addStretch(1);

    connect(m_closeButton, &QPushButton::clicked, this, &VqCachePropertiesWidget::onCloseClicked);
    connect(m_colorButton, &QPushButton::clicked, this, &VqCachePropertiesWidget::onColorClicked);
    // valueChanged also fires when the code moves the slider, which is why updateCurrentCache()
    // clears m_currentCache before loading values.
    connect(m_sizeSlider, &QSlider::valueChanged, this, &VqCachePropertiesWidget::onSizeChanged);
    VqBoardController *board = VqApplication::boardController;
    connect(board, &VqBoardController::activeSceneChanged, this, &VqCachePropertiesWidget::updateCurrentCache);
    connect(board, &VqBoardController::cacheEnabled, this, &VqCachePropertiesWidget::onCacheEnabled);
}

VqCachePropertiesWidget::~VqCachePropertiesWidget() = default;

bool VqCachePropertiesWidget::shownInMode(eVqDockPaletteWidgetMode mode)
{
    return mode == eVqDockPaletteWidgetMode_Board;
}

// The shape becomes the button's id in the group, so checkedId() later gives the hole shape
// directly. The group and the properties box must exist before this is called.
QPushButton *VqCachePropertiesWidget::addShapeButton(QHBoxLayout *row, const QString &iconPath, int shape)
{
    auto *button = new QPushButton(m_propertiesBox);
    button->setObjectName(dockButtonName);
    button->setIcon(QIcon(iconPath));
    button->setCheckable(true);
    m_shapeButtons->addButton(button, shape);
    row->addWidget(button);
    // clicked, unlike toggled, is not emitted by setChecked(), so loading a spotlight's shape does
    // not write it back.
    connect(button, &QPushButton::clicked, this, &VqCachePropertiesWidget::updateShapeButtons);
    return button;
}

void VqCachePropertiesWidget::updateCurrentCache()
{
    const VqBoardController *board = VqApplication::boardController;
    // With the board not in front, the page is treated as having no spotlight, even if it carries
    // one.
    VqGraphicsCache *spotlight = boardInFront() ? spotlightOf(board->activeScene().get()) : nullptr;
    if (!spotlight) {
        emit hideTab(this);
        // Cuts the controls off from the previous page's spotlight.
        m_currentCache = nullptr;
        setEnabled(false);
        return;
    }
    setEnabled(true);
    emit showTab(this);
    if (!knownSpotlights().contains(spotlight))
        knownSpotlights().append(spotlight);
    // The controls follow the spotlight only once they show its values: the
    // slider clamps a hole beyond its range, and only the user's change may reach the page.
    m_currentCache = nullptr;
    // For example, a hole of 300 puts the slider at 200; onSizeChanged(200) then finds no current
    // spotlight, and the hole stays 300.
    m_sizeSlider->setValue(spotlight->holeSize());
    // Updates the swatch and m_actualColor, the colour the dialog will start from.
    updateCacheColor(spotlight->cacheColor());
    if (spotlight->holeShape() == VqGraphicsCache::Circle)
        m_circleButton->setChecked(true);
    else if (spotlight->holeShape() == VqGraphicsCache::Square)
        m_squareButton->setChecked(true);
    m_currentCache = spotlight;
}

void VqCachePropertiesWidget::onCloseClicked()
{
    if (knownSpotlights().isEmpty())
        return;
    // Null is never added to the list, so without a current spotlight this removes nothing.
    knownSpotlights().removeOne(m_currentCache);
    const std::shared_ptr<VqGraphicsScene> page = VqApplication::boardController->activeScene();
    // removeItem() is meant for items of that very scene, so a spotlight on another page is left
    // where it is.
    if (m_currentCache && page && m_currentCache->scene() == page.get())
        page->removeItem(m_currentCache); // the page keeps owning it
    m_currentCache = nullptr;
    emit hideTab(this);
}

// Serves both directions: it shows a loaded colour while m_currentCache is null and applies a
// chosen one when it is set.
void VqCachePropertiesWidget::updateCacheColor(const QColor &color)
{
    m_actualColor = color;
    m_colorButton->setIcon(QIcon(swatch(color)));
    if (m_currentCache)
        m_currentCache->setCacheColor(color);
}

void VqCachePropertiesWidget::onColorClicked()
{
    const QColor chosen = askColor();
    if (chosen.isValid())
        updateCacheColor(chosen);
}

QColor VqCachePropertiesWidget::askColor()
{
    if (VqAnswerProvider *answers = VqAnswerProvider::installed()) {
        // name() gives the colour as #rrggbb, so its alpha is not passed on: half-transparent red
        // goes out as #ff0000.
        const QVariant answer = answers->answer(VqAnswerProvider::BoxKind::ColorDialog, QString(), m_actualColor.name());
        // Only an answer that holds a QColor counts; a colour name in a string is taken as a
        // cancel, although QVariant could convert it.
        return answer.typeId() == QMetaType::QColor ? answer.value<QColor>() : QColor();
    }
    return QColorDialog::getColor(m_actualColor, this);
}

void VqCachePropertiesWidget::updateShapeButtons()
{
    // The group is exclusive, so the checked button is the one clicked, or
    // the chosen one again when that was clicked.
    if (m_currentCache)
        m_currentCache->setHoleShape(m_shapeButtons->checkedId());
}

// The slider tracks by default, so the hole resizes while the user is still dragging.
void VqCachePropertiesWidget::onSizeChanged(int newSize)
{
    if (m_currentCache)
        m_currentCache->setHoleSize(newSize);
}

// Just asks for the tab; the controls get their values in updateCurrentCache().
void VqCachePropertiesWidget::onCacheEnabled()
{
    emit showTab(this);
}
