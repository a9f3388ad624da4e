/*
 * Runs the on-screen keyboard. The constructor makes the keys as children, fetches the platform's
 * layouts, binds the stored one and lets init() apply the key size and make the connections. The
 * keys handle their own presses and read and change the shift, caps lock and dead-key state kept
 * here. Later layout changes pass through changeLayout() and size changes through setKeySize(),
 * which replaces the frame pictures and resizes the palette; the keys get their places when it
 * next paints. Enter, leave and hide events drive the activated state and its signal.
 */
#include "keyboard/VqKeyboardPalette.h"

#include "app/VqApplication.h"
#include "app/VqMainWindow.h"
#include "foundation/VqKeyboardLayout.h"
#include "foundation/VqPlatformUtils.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "keyboard/VqCapsLockButton.h"
#include "keyboard/VqCntrlButton.h"
#include "keyboard/VqKeyButton.h"
#include "keyboard/VqKeyImageSet.h"
#include "keyboard/VqKeyboardPopupGuard.h"
#include "keyboard/VqLocaleButton.h"
#include "keyboard/VqShiftButton.h"

#include <QAction>
#include <QEnterEvent>
#include <QHideEvent>
#include <QMargins>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QRect>
#include <QSizePolicy>
#include <QStringList>

#include <iterator>

namespace VqKeyboardPaletteDetail {
constexpr int contentsMargin = 22;
constexpr int gridColumns = 15; // key units
constexpr int gridRows = 5;

// The first character key and the first x, in key units, of rows 1 to 4.
struct CharacterRow
{
    int firstKey;
    double startUnits;
};
// A row ends where the next one's first key begins, so the rows hold 13, 12, 12 and 10 keys. The
// gaps at their ends are filled by the control keys below: row 1 starts at 2.5, where tab ends.
constexpr CharacterRow characterRows[] = {{0, 0.0}, {13, 2.5}, {25, 1.0}, {37, 2.5}};

// A control key's place: its row (0 = top), start and width in key units.
struct ControlPlace
{
    int row;
    double startUnits;
    double widthUnits;
};
// In the order of the palette's control keys.
constexpr ControlPlace controlPlaces[] = {
    {0, 13.0, 2.0}, // backspace
    {1, 0.5, 2.0},  // tab
    {2, 0.0, 1.0},  // caps lock
    {2, 13.0, 2.0}, // Enter
    {3, 0.0, 2.5},  // left shift
    {3, 12.5, 2.5}, // right shift
    {4, 1.0, 2.0},  // left layout key
    {4, 3.0, 9.0},  // space bar
    {4, 12.0, 2.0}, // right layout key
};

// Key units are whole or half, so truncating their pixels matches the grid's
// rule of whole widths plus a truncated half width.
int unitsToPixels(double units, int keyWidth)
{
    // With 17-pixel keys, 2.5 units give 42 pixels. Ten keys from there end at 212, which is also
    // where 12.5 units put the right shift, so no gap appears.
    return int(units * keyWidth);
}
} // namespace VqKeyboardPaletteDetail

// The 16 x 16 picture set keeps keyImageSet() valid even when init() finds a key size text that
// setKeySize() ignores. The keys must exist before bindLayout(), which writes to all the character
// keys.
VqKeyboardPalette::VqKeyboardPalette(QWidget *parent)
    : VqActionPalette(eMinimizedLocation_Left, parent, Qt::Vertical)
    , m_keyImageSet(std::make_unique<VqKeyImageSet>(QStringLiteral("16"), 16, 16))
{
    setCustomCloseProcessing(true);
    setUserPositioned(true);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setFocusPolicy(Qt::NoFocus);
    setCloseButtonVisible(true);
    setFrameVisible(false);

    for (VqKeyButton *&key : m_keyButtons)
        key = new VqKeyButton(this);
    // Also fills m_layoutCount, which the range check on the stored index needs.
    m_layouts = VqPlatformUtils::keyboardLayouts(m_layoutCount);
    buildControlKeys();

    m_layoutIndex = VqSettings::instance()->boardStartupKeyboardLocale->get().toInt();
    // The stored index may not fit the present list: 7 with five layouts falls back to 0.
    if (m_layoutIndex < 0 || m_layoutIndex >= m_layoutCount)
        m_layoutIndex = 0;
    if (m_layouts)
        bindLayout(m_layouts[m_layoutIndex]);

    // Set before init(), because the size computed there includes the margins.
    setContentsMargins(QMargins(VqKeyboardPaletteDetail::contentsMargin, VqKeyboardPaletteDetail::contentsMargin,
                                VqKeyboardPaletteDetail::contentsMargin, VqKeyboardPaletteDetail::contentsMargin));
    init();
}

VqKeyboardPalette::~VqKeyboardPalette()
{
    onActivated(false);
}

void VqKeyboardPalette::init()
{
    m_showRequested = false;
    // Goes through the override, so the visibility flag is cleared as well.
    setVisible(false);
    VqSetting *keySize = VqSettings::instance()->boardKeyboardPaletteKeyBtnSize;
    setKeySize(keySize->get().toString());

    connect(this, &VqKeyboardPalette::keyboardActivated, this, &VqKeyboardPalette::onActivated);
    connect(keySize, &VqSetting::changed, this, &VqKeyboardPalette::keyboardPaletteButtonSizeChanged);
    // Tests build the palette without the application's main window.
    if (VqApplication::mainWindow)
        connect(VqApplication::mainWindow->actionVirtualKeyboard, &QAction::triggered, this,
                &VqKeyboardPalette::showKeyboard);
    connect(this, &VqActionPalette::closed, this, &VqKeyboardPalette::hideKeyboard);
    VqPlatformUtils::setNonActivatingWindow(this, true);
    new VqKeyboardPopupGuard(this);
}

void VqKeyboardPalette::buildControlKeys()
{
    // The order must match controlPlaces, which placeKeys() reads by the same index. The argument
    // order picks the VqCntrlButton constructor: a key code first takes a picture name, a text
    // first takes a label.
    m_controlButtons = {
        new VqCntrlButton(this, 8, QStringLiteral("backspace")),
        new VqCntrlButton(this, 9, QStringLiteral("tab")),
        new VqCapsLockButton(this, QStringLiteral("capslock")),
        new VqCntrlButton(this, tr("Enter"), 13),
        new VqShiftButton(this, QStringLiteral("shift")),
        new VqShiftButton(this, QStringLiteral("shift")),
        new VqLocaleButton(this),
        new VqCntrlButton(this, QString(), 32),
        new VqLocaleButton(this),
    };
}

void VqKeyboardPalette::setVisible(bool visible)
{
    // Qt's show() and hide() also end up here, so the flag follows them too, as when bindLayout()
    // hides the palette.
    m_visible = visible;
    VqActionPalette::setVisible(visible);
}

// With 16 x 16 keys and margins of 22 this is 15 * 16 + 44 = 284 by 5 * 16 + 44 = 124.
QSize VqKeyboardPalette::sizeHint() const
{
    const QMargins margins = contentsMargins();
    return {margins.left() + VqKeyboardPaletteDetail::gridColumns * m_keyWidth + margins.right(),
            margins.top() + VqKeyboardPaletteDetail::gridRows * m_keyHeight + margins.bottom()};
}

void VqKeyboardPalette::adjustSizeToContents(bool keepBottomOnGrow)
{
    const QSize hint = sizeHint();
    if (hint != size()) {
        // Both offsets are taken from the old size, before the resize. Growing from 284 x 124 to
        // 404 x 164 moves the palette 60 pixels left and 40 up, which holds its centre and bottom
        // edge.
        const int dx = (hint.width() - width()) / 2;
        const int dy = hint.height() - height();
        move(x() - dx, y() - dy);
        resize(hint);
    }
    VqActionPalette::adjustSizeToContents(keepBottomOnGrow);
}

void VqKeyboardPalette::setKeySize(const QString &size)
{
    const QStringList parts = size.split(QLatin1Char('x'));
    if (parts.size() != 2)
        return;
    m_keyWidth = parts.at(0).toInt();
    m_keyHeight = parts.at(1).toInt();
    // The height text doubles as the folder name: "24x32" loads from folder "32". The old set is
    // destroyed here, so a reference from keyImageSet() must not be kept across a size change.
    m_keyImageSet = std::make_unique<VqKeyImageSet>(parts.at(1), m_keyWidth, m_keyHeight);
    // Last, because sizeHint() reads the new key width and height.
    adjustSizeToContents(true);
}

void VqKeyboardPalette::bindLayout(VqKeyboardLayout *layout)
{
    if (!layout) {
        hide();
        return;
    }
    // The keys keep pointers to the records, so the layout's table must outlive the binding.
    // Nothing is repainted here.
    for (int i = 0; i < characterKeyCount; ++i)
        m_keyButtons.at(std::size_t(i))->setKey(&layout->keyAt(i));
}

// The index is used unchecked: it must be below layoutCount(), and a layout list must exist.
void VqKeyboardPalette::changeLayout(int index)
{
    m_layoutIndex = index;
    bindLayout(m_layouts[index]);
    m_deadKey = 0;
}

void VqKeyboardPalette::selectLayout(int index)
{
    if (m_layouts) {
        changeLayout(index);
        layoutChangeHook(m_layouts[index]);
        // Needed because binding new records does not repaint the keys.
        update();
        VqSettings::instance()->boardStartupKeyboardLocale->set(m_layoutIndex);
    }
    // Sent even without a layout list, when nothing was changed or stored.
    emit localeChanged(index);
}

QString VqKeyboardPalette::currentLocaleCode() const
{
    return m_layouts ? m_layouts[m_layoutIndex]->localeCode() : QString();
}

void VqKeyboardPalette::setCapsLockOn(bool on)
{
    m_capsLockOn = on;
    update();
}

void VqKeyboardPalette::setShiftOn(bool on)
{
    m_shiftOn = on;
    update();
}

void VqKeyboardPalette::releaseShift()
{
    // Character keys call this after each press; the check spares a repaint of the whole palette
    // when shift is off.
    if (m_shiftOn)
        setShiftOn(false);
}

void VqKeyboardPalette::showKeyboard(bool show)
{
    // Only records the request; the palette is neither shown nor hidden here.
    m_showRequested = show;
}

void VqKeyboardPalette::hideKeyboard()
{
    // Triggering the action instead of hiding the palette keeps the action's checked state in
    // step; its signal then comes back to showKeyboard().
    if (VqApplication::mainWindow)
        VqApplication::mainWindow->actionVirtualKeyboard->activate(QAction::Trigger);
}

void VqKeyboardPalette::syncPosition(QPoint position)
{
    move(position);
}

void VqKeyboardPalette::syncLocale(int index)
{
    changeLayout(index);
}

void VqKeyboardPalette::keyboardPaletteButtonSizeChanged(const QVariant &size)
{
    setKeySize(size.toString());
}

void VqKeyboardPalette::onActivated(bool)
{
}

void VqKeyboardPalette::onDeactivated()
{
    onActivated(false);
}

void VqKeyboardPalette::paintHook()
{
}

void VqKeyboardPalette::layoutChangeHook(VqKeyboardLayout *)
{
}

void VqKeyboardPalette::setActivated(bool activated)
{
    m_activated = activated;
    // Resized before the signal, so receivers already see the final geometry.
    adjustSizeToContents(true);
    emit keyboardActivated(activated);
}

void VqKeyboardPalette::enterEvent(QEnterEvent *)
{
    // The palette may still be active when the pointer returns, for instance after a layout menu,
    // and must not signal twice.
    if (!m_activated)
        setActivated(true);
}

void VqKeyboardPalette::leaveEvent(QEvent *)
{
    // The pointer can leave the palette while a menu is open or during a drag, and neither should
    // end the active state.
    if (m_layoutMenuOpen || !m_activated || m_dragging)
        return;
    setActivated(false);
}

void VqKeyboardPalette::hideEvent(QHideEvent *event)
{
    VqActionPalette::hideEvent(event);
    // Hidden under the pointer (by its close button, the board, a mode change)
    // it gets no leave, and the views it made non-interactive would stay so.
    if (m_activated)
        setActivated(false);
}

void VqKeyboardPalette::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    emit moved(event->pos());
}

void VqKeyboardPalette::paintEvent(QPaintEvent *event)
{
    paintHook();
    VqActionPalette::paintEvent(event);
    // Placing the keys here lets them follow any change of palette or key size without a separate
    // layout step. Qt ignores an unchanged geometry, so this does not set off paint after paint.
    placeKeys();
}

void VqKeyboardPalette::placeKeys()
{
    using namespace VqKeyboardPaletteDetail;
    // Centres the grid: a 284 x 124 palette with 16-pixel keys starts it at (22, 22). Tab then
    // lies at x = 22 + 8 = 30, y = 38 and is 32 pixels wide, ending at 62, where the first
    // character key of its row begins.
    const int x0 = (width() - gridColumns * m_keyWidth) / 2;
    const int y0 = (height() - gridRows * m_keyHeight) / 2;
    for (int row = 0; row < int(std::size(characterRows)); ++row) {
        // One past the row's last key; the last row ends at the key count.
        const int lastKey = row + 1 < int(std::size(characterRows)) ? characterRows[row + 1].firstKey
                                                                     : characterKeyCount;
        int x = x0 + unitsToPixels(characterRows[row].startUnits, m_keyWidth);
        for (int i = characterRows[row].firstKey; i < lastKey; ++i, x += m_keyWidth)
            m_keyButtons.at(std::size_t(i))->setGeometry(x, y0 + row * m_keyHeight, m_keyWidth, m_keyHeight);
    }
    for (int i = 0; i < controlKeyCount; ++i) {
        const ControlPlace &place = controlPlaces[i];
        m_controlButtons.at(std::size_t(i))
            ->setGeometry(x0 + unitsToPixels(place.startUnits, m_keyWidth), y0 + place.row * m_keyHeight,
                          unitsToPixels(place.widthUnits, m_keyWidth), m_keyHeight);
    }
}
