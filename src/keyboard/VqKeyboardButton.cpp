/*
 * Handles the mouse and the painting of a key and leaves its action and label to the subclasses. A
 * press sets the pressed flag, asks for a repaint and calls pressKey(). Painting refreshes the
 * label picture, draws the three frame pieces and then the label, so the label lies on top.
 * Strokes go out through the shared VqKeyInjector.
 */
#include "keyboard/VqKeyboardButton.h"

#include "keyboard/VqKeyImageSet.h"
#include "keyboard/VqKeyLabelImage.h"
#include "keyboard/VqKeyboardPalette.h"
#include "platform/VqKeyInjector.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRect>

VqKeyboardButton::VqKeyboardButton(VqKeyboardPalette *keyboard, const QString &imageName)
    : QWidget(keyboard)
    , m_imageName(imageName)
    , m_keyboard(keyboard)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

// Defined here, where VqKeyLabelImage is complete, because the unique_ptr has to delete it.
VqKeyboardButton::~VqKeyboardButton() = default;

quint32 VqKeyboardButton::sendCharacterKey(VqKeyStroke stroke)
{
    // Only one UTF-16 unit is sent: a value of 0x1F600 would go out as 0xF600.
    return VqKeyInjector::instance().sendCharacter(char16_t(stroke.character & 0xFFFF));
}

quint32 VqKeyboardButton::sendVirtualKey(qint32 virtualKey)
{
    return VqKeyInjector::instance().sendVirtualKey(quint16(virtualKey & 0xFFFF));
}

bool VqKeyboardButton::showsPressed()
{
    return m_pressed;
}

bool VqKeyboardButton::drawLabelImage(QPainter *painter)
{
    if (!m_labelImage)
        return false;
    const QImage &image = m_labelImage->image;
    painter->drawImage((width() - image.width()) / 2, (height() - image.height()) / 2, image);
    return true;
}

void VqKeyboardButton::drawCentredText(QPainter *painter, const QString &text)
{
    painter->drawText(rect(), Qt::AlignCenter, text);
}

void VqKeyboardButton::drawLabelImageOrCaret(QPainter *painter)
{
    if (!drawLabelImage(painter))
        drawCentredText(painter, QStringLiteral("^"));
}

void VqKeyboardButton::mousePressEvent(QMouseEvent *event)
{
    // Every button types; the press goes no further than the key, so the
    // palette does not start dragging.
    event->accept();
    m_pressed = true;
    update();
    pressKey();
}

void VqKeyboardButton::mouseReleaseEvent(QMouseEvent *)
{
    m_pressed = false;
    update();
    releaseKey();
}

void VqKeyboardButton::enterEvent(QEnterEvent *)
{
    update();
}

void VqKeyboardButton::leaveEvent(QEvent *)
{
    update();
}

void VqKeyboardButton::refreshLabelImage()
{
    const VqKeyImageSet &set = m_keyboard->keyImageSet();
    // Comparing heights is enough, since the picture folder depends on the key height alone; a
    // change of width keeps the picture.
    if (m_labelImage && m_labelImage->keyHeight != set.keyHeight)
        m_labelImage.reset();
    if (!m_labelImage && !m_imageName.isEmpty())
        m_labelImage = std::make_unique<VqKeyLabelImage>(set.folder, set.keyHeight, m_imageName);
}

void VqKeyboardButton::paintEvent(QPaintEvent *)
{
    refreshLabelImage();
    const VqKeyImageSet &set = m_keyboard->keyImageSet();
    const bool down = showsPressed();
    const QImage &left = down ? set.leftActive : set.leftPassive;
    const QImage &centre = down ? set.centreActive : set.centrePassive;
    const QImage &right = down ? set.rightActive : set.rightPassive;
    QPainter painter(this);
    painter.drawImage(0, 0, left);
    // The centre is stretched over what the ends leave: a 32-pixel key with 4-pixel ends gives it
    // 24 pixels.
    painter.drawImage(QRect(left.width(), 0, width() - left.width() - right.width(), height()), centre);
    painter.drawImage(width() - right.width(), 0, right);
    drawLabel(&painter);
}
