/*
 * Edits and draws a block of rich text whose box follows its document. Each change of the
 * document's size comes back through documentSizeChanged() and resize(), which settle the width
 * first and then take the height that the wrapped text needs. Key events reach the base class only
 * if the delegate lets them through, and presses are counted into a click series that the release
 * handler consults too. On the GUI thread paint() uses the item's own layout and may end editing;
 * on other threads it draws a separate copy. The document and delegate have to be in place before
 * the constructor connects their signals.
 */
#include "scene/VqGraphicsTextItem.h"

#include "scene/VqGraphicsGroupContainerItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqPageContext.h"
#include "scene/VqPageTextDocument.h"

#include "delegates/VqGraphicsDelegateFrame.h"
#include "delegates/VqGraphicsTextItemDelegate.h"

#include "formats/VqDocumentProxy.h"

#include "foundation/VqLog.h"
#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCoreApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QStyleOptionGraphicsItem>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>

namespace {

constexpr int textFrameResizeMode = 1;
constexpr quint32 tripleClick = 3;

bool isPlayToolActive()
{
    return VqPageContext::current().stylusTool() == int(VqStylusTool::Play);
}

} // namespace

QColor VqGraphicsTextItem::lastUsedTextColor = Qt::black;

VqGraphicsTextItem::VqGraphicsTextItem(QGraphicsItem *parent)
    : QGraphicsTextItem(parent)
    , m_placeholder(tr("<Type Text Here>"))
    , m_lastPressTime(QTime::currentTime())
{
    // Replaces the document Qt would make. It comes before the connections below, and the static
    // casts in paintLaidOutAnew() and setResourceFolder() rely on its class.
    setDocument(new VqPageTextDocument(this));
    auto *textDelegate = new VqGraphicsTextItemDelegate(this, nullptr);
    setDelegate(textDelegate);
    // Does nothing without a delegate, so it follows setDelegate(); setSelected(true) calls it
    // again later.
    createResizeControls();
    textDelegate->setFlag(VqGraphicsItemDelegate::FeatureFlag::Flippable, false);
    textDelegate->setFlag(VqGraphicsItemDelegate::FeatureFlag::Rotatable, true);
    setData(VqItemDataKey::LayerKind, int(VqItemLayer::Object));
    setData(VqItemDataKey::ZLayer, int(VqZLayer::Object));
    setFlag(ItemIsSelectable, true);
    setFlag(ItemSendsGeometryChanges, true);
    setTextInteractionFlags(Qt::TextEditorInteraction);
    // The VqItem constructor already made a uuid, but only this call also writes one to the item
    // data.
    setUuid(QUuid::createUuid());

    connect(document(), &QTextDocument::contentsChanged, textDelegate,
            &VqGraphicsTextItemDelegate::contentsChanged);
    connect(document(), &QTextDocument::undoCommandAdded, this, &VqGraphicsTextItem::undoCommandAdded);
    // This connection belongs to the present layout object; a new document or layout would need it
    // made again.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &VqGraphicsTextItem::documentSizeChanged);
}

VqGraphicsTextItem::~VqGraphicsTextItem()
{
    // The document outlives the delegate while the bases are destroyed: keep
    // its late signals from reaching this half-destroyed item.
    document()->disconnect(this);
    // The layout is a sender of its own, which disconnecting the document does not cover.
    document()->documentLayout()->disconnect(this);
}

void VqGraphicsTextItem::setUuid(const QUuid &uuid)
{
    VqItem::setUuid(uuid);
    setData(VqItemDataKey::Uuid, QVariant::fromValue(uuid));
}

VqItem *VqGraphicsTextItem::deepCopy()
{
    auto *copy = new VqGraphicsTextItem;
    copyParametersTo(copy);
    return copy;
}

void VqGraphicsTextItem::copyParametersTo(VqItem *copy) const
{
    auto *textCopy = dynamic_cast<VqGraphicsTextItem *>(copy);
    if (!textCopy)
        return;
    // The text goes in first because laying it out resizes the copy. Width and height are set
    // afterwards, the height last, since a new width can make the layout report another height.
    textCopy->setHtml(toHtml());
    copyPlacement(this, textCopy,
                  {VqItemDataKey::LayerKind, VqItemDataKey::Locked, VqItemDataKey::HiddenOnDisplay,
                   VqItemDataKey::StoredZValue});
    // A key never written becomes an explicit false in the copy, which mousePressEvent() treats
    // the same way.
    textCopy->setData(VqItemDataKey::Editable, data(VqItemDataKey::Editable).toBool());
    textCopy->setTextWidth(textWidth());
    textCopy->setTextHeight(m_textHeight);
    textCopy->setSourceUrl(sourceUrl());
}

std::shared_ptr<VqGraphicsScene> VqGraphicsTextItem::sharedScene() const
{
    return sharedSceneOf(this);
}

QRectF VqGraphicsTextItem::boundingRect() const
{
    return QRectF(0, 0, textWidth(), m_textHeight);
}

QPainterPath VqGraphicsTextItem::shape() const
{
    // Covers the whole box, so a press in the empty space beside a short line still hits the item.
    QPainterPath path;
    path.addRect(boundingRect());
    return path;
}

void VqGraphicsTextItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    // The copy's path draws neither placeholder nor delegate decorations and leaves the
    // interaction flags alone.
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
        paintLaidOutAnew(painter, option);
        return;
    }
    // Only the base class gets the reduced state; the delegate below receives the original option
    // and still sees selection and focus.
    QStyleOptionGraphicsItem withoutFrames(*option);
    withoutFrames.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    QGraphicsTextItem::paint(painter, &withoutFrames, widget);

    if (isOnBoardView(widget) && !isSelected()) {
        // An unselected text leaves editing on its next repaint.
        setTextInteractionFlags(Qt::NoTextInteraction);
        if (toPlainText().isEmpty()) {
            painter->save();
            painter->setFont(font());
            // Half-transparent grey shows on both backgrounds: it comes out near 191 on white and
            // near 63 on black.
            painter->setPen(QColor(127, 127, 127, 127));
            painter->drawText(boundingRect(), Qt::AlignLeft, m_placeholder);
            painter->restore();
        }
    }
    if (delegate())
        delegate()->paintDecorations(painter, option, widget);
}

void VqGraphicsTextItem::paintLaidOutAnew(QPainter *painter, const QStyleOptionGraphicsItem *option) const
{
    const std::unique_ptr<VqPageTextDocument> copy =
        static_cast<const VqPageTextDocument *>(document())->copyToLayOutAnew();
    QAbstractTextDocumentLayout::PaintContext context;
    // Text without a foreground colour of its own is drawn in the palette's text colour, which
    // would otherwise be the application's.
    context.palette.setColor(QPalette::Text, defaultTextColor());
    context.clip = option->exposedRect;
    painter->save();
    // The context's clip lets the layout skip what lies outside, while this one cuts the pixels.
    // Intersecting keeps a clip the caller has already set.
    painter->setClipRect(option->exposedRect, Qt::IntersectClip);
    copy->documentLayout()->draw(painter, context);
    painter->restore();
}

void VqGraphicsTextItem::setTextWidth(qreal width)
{
    // With controls 200 wide, a request for 120 gives 200 and a request for 300 stays 300.
    const auto *textDelegate = qobject_cast<const VqGraphicsTextItemDelegate *>(delegate());
    const qreal controlsWidth = textDelegate ? textDelegate->controlsWidth() : 0;
    const qreal newWidth = qMax(width, controlsWidth);
    // Qt lays the whole document out again even for the width it has, and the
    // text is resized after every change of its content.
    if (newWidth == textWidth())
        return;
    // A new layout can emit documentSizeChanged() and so come back here through resize(); the
    // comparison above ends that round once the width no longer changes.
    QGraphicsTextItem::setTextWidth(newWidth);
}

void VqGraphicsTextItem::setTextHeight(qreal height)
{
    // With a font height of 20 and a margin of 4 the least height is 28, so a request for 10 gives
    // 28 and one for 50 stays 50.
    const qreal oneLine = QFontMetrics(font()).height() + 2.0 * document()->documentMargin();
    // The bounding rectangle follows the height: the scene's index must know beforehand.
    prepareGeometryChange();
    m_textHeight = qMax(height, oneLine);
    update();
    setFocus(Qt::OtherFocusReason);
}

qreal VqGraphicsTextItem::textHeight() const
{
    return m_textHeight;
}

void VqGraphicsTextItem::resize(qreal width, qreal height)
{
    // A text is as high as its content: the height asked for does not matter.
    Q_UNUSED(height)
    setTextWidth(width);
    // Read only after the width is set, because the width decides how the lines wrap and so how
    // high the document is.
    setTextHeight(document()->size().height());
    if (delegate())
        delegate()->positionHandles();
}

QSizeF VqGraphicsTextItem::size() const
{
    return QSizeF(textWidth(), m_textHeight);
}

qreal VqGraphicsTextItem::pixelsPerPoint() const
{
    // This is a copy of the item's cursor, so moving it does not disturb the user's position or
    // selection.
    QTextCursor cursor = textCursor();
    if (cursor.isNull())
        return 0;
    cursor.movePosition(QTextCursor::Start);
    // charFormat() describes the character before the position, so the cursor has to step past the
    // first one.
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    const QFont firstCharacterFont = cursor.charFormat().font();
    qCDebug(lcScene) << "ppp. Font: " << firstCharacterFont;
    // QFontInfo reports the font really used, so both sizes are known whichever unit was
    // requested. For example, 16 pixels at 12 points gives about 1.33.
    const QFontInfo info(firstCharacterFont);
    if (qFuzzyIsNull(info.pointSizeF()))
        return 0;
    return info.pixelSize() / info.pointSizeF();
}

void VqGraphicsTextItem::setResourceFolder(const QString &folder)
{
    static_cast<VqPageTextDocument *>(document())->setDocumentFolder(folder);
}

void VqGraphicsTextItem::setSceneModified()
{
    if (const std::shared_ptr<VqGraphicsScene> page = sharedScene())
        page->setModified(true);
}

void VqGraphicsTextItem::setTextEditorActive(bool active)
{
    qCDebug(lcScene) << "text interaction flags before:" << textInteractionFlags();
    // The inactive state still allows selecting with the mouse, unlike the NoTextInteraction that
    // paint() and mousePressEvent() set.
    setTextInteractionFlags(active ? Qt::TextEditorInteraction : Qt::TextSelectableByMouse);
    qCDebug(lcScene) << "text interaction flags after:" << textInteractionFlags();
}

void VqGraphicsTextItem::setSelected(bool selected)
{
    // The base call below reports the change through itemChange() to the delegate, so the controls
    // are made before it hears of the selection.
    if (selected)
        createResizeControls();
    QGraphicsTextItem::setSelected(selected);
}

void VqGraphicsTextItem::recolor()
{
    if (auto *textDelegate = qobject_cast<VqGraphicsTextItemDelegate *>(delegate()))
        textDelegate->recolor();
}

void VqGraphicsTextItem::scaleTextSize(qreal factor)
{
    if (auto *textDelegate = qobject_cast<VqGraphicsTextItemDelegate *>(delegate()))
        textDelegate->scaleTextSize(factor);
}

void VqGraphicsTextItem::applyDefaultFormat()
{
    QTextCursor cursor = textCursor();
    const QFont font = defaultFont();
    QTextCharFormat format;
    format.setFont(font, QTextCharFormat::FontPropertiesAll);

    // Only exact black and white are swapped, so that new text stays visible; a last used red is
    // kept on either background.
    const bool darkBackground = VqSettings::instance()->isDarkBackground();
    if (darkBackground && lastUsedTextColor == QColor(Qt::black))
        lastUsedTextColor = Qt::white;
    else if (!darkBackground && lastUsedTextColor == QColor(Qt::white))
        lastUsedTextColor = Qt::black;
    setDefaultTextColor(lastUsedTextColor);
    format.setForeground(QBrush(lastUsedTextColor));

    // Formats the selection or, without one, what is typed next. The cursor is a copy, so
    // setTextCursor() has to hand the result back to the item.
    cursor.mergeCharFormat(format);
    setTextCursor(cursor);
    setFont(font);
    // Comes after the font changes, because the fit is measured with the new font.
    adjustSize();
    setSceneModified();
}

QFont VqGraphicsTextItem::defaultFont()
{
    VqSettings *settings = VqSettings::instance();
    // Starts as the application's default font, whose values remain wherever a setting is empty,
    // off or not positive.
    QFont font;
    if (!settings->fontFamily().isEmpty())
        font.setFamily(settings->fontFamily());
    if (!settings->fontStyleName().isEmpty())
        font.setStyleName(settings->fontStyleName());
    if (settings->isBoldFont())
        font.setWeight(QFont::Bold);
    if (settings->isItalicFont())
        font.setItalic(true);
    if (settings->fontPointSize() > 0)
        font.setPointSize(settings->fontPointSize());
    return font;
}

QColor VqGraphicsTextItem::colorOnDarkBackground() const
{
    return m_colorOnDarkBackground;
}

void VqGraphicsTextItem::setColorOnDarkBackground(const QColor &color)
{
    m_colorOnDarkBackground = color;
}

QColor VqGraphicsTextItem::colorOnLightBackground() const
{
    return m_colorOnLightBackground;
}

void VqGraphicsTextItem::setColorOnLightBackground(const QColor &color)
{
    m_colorOnLightBackground = color;
}

void VqGraphicsTextItem::dragMoveEvent(QGraphicsSceneDragDropEvent *event)
{
    Q_UNUSED(event)
}

void VqGraphicsTextItem::keyPressEvent(QKeyEvent *event)
{
    // False from the delegate means rejected; without a delegate the key is handled here directly.
    if (delegate() && !delegate()->keyPressEvent(event)) {
        qCDebug(lcScene) << "VqGraphicsTextItem::keyPressEvent(QKeyEvent *event) has been rejected by delegate. "
                            "Don't call base class method";
        return;
    }
    const bool bold = event->matches(QKeySequence::Bold);
    const bool underline = event->matches(QKeySequence::Underline);
    const bool italic = event->matches(QKeySequence::Italic);
    if (!bold && !underline && !italic) {
        QGraphicsTextItem::keyPressEvent(event);
        return;
    }

    QTextCursor cursor = textCursor();
    // The format at the cursor decides for the whole selection: if it is bold there, Bold switches
    // bold off everywhere in it.
    QFont font = cursor.charFormat().font();
    if (bold)
        font.setBold(!font.bold());
    else if (underline)
        font.setUnderline(!font.underline());
    else
        font.setItalic(!font.italic());
    QTextCharFormat format;
    format.setFont(font, QTextCharFormat::FontPropertiesAll);
    cursor.mergeCharFormat(format);
    setTextCursor(cursor);
    setSceneModified();
}

void VqGraphicsTextItem::keyReleaseEvent(QKeyEvent *event)
{
    if (delegate() && !delegate()->keyReleaseEvent(event)) {
        qCDebug(lcScene) << "VqGraphicsTextItem::keyReleaseEvent(QKeyEvent *event) has been rejected by delegate. "
                            "Don't call base class method";
        return;
    }
    QGraphicsTextItem::keyReleaseEvent(event);
}

void VqGraphicsTextItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (isPlayToolActive()) {
        QGraphicsTextItem::mousePressEvent(event);
        // Accepting keeps this item the mouse grabber, so the matching release arrives here as
        // well.
        event->accept();
        clearFocus();
        return;
    }

    if (delegate()) {
        delegate()->mousePressEvent(event);
        if (auto *group = VqGraphicsGroupContainerItem::containerOf(this)) {
            // The old item is deselected while it is still the group's current one, before this
            // item takes its place.
            if (group->currentItem() && group->currentItem() != this)
                group->deselectCurrentItem();
            group->setCurrentItem(this);
            setSelected(true);
            // Selecting may just have created the controls, so the handles are placed afterwards.
            delegate()->positionHandles();
        }
    }

    // A key never written reads as false, so Editable has to be set to true before a press can
    // open the text.
    if (!data(VqItemDataKey::Editable).toBool()) {
        setTextInteractionFlags(Qt::NoTextInteraction);
        return;
    }
    // The second and third press need this too, as paint() may have switched interaction off in
    // between.
    setTextInteractionFlags(Qt::TextEditorInteraction);

    countClick();
    switch (m_clickCount) {
    case 1:
        setTextEditorActive(true);
        // The base class places the cursor, which needs the editor flags set beforehand. The other
        // cases skip it and set their selection themselves.
        QGraphicsTextItem::mousePressEvent(event);
        setFocus(Qt::OtherFocusReason);
        break;
    case 2:
        selectAtCursor(QTextCursor::WordUnderCursor);
        break;
    case tripleClick:
        selectAtCursor(QTextCursor::Document);
        break;
    }
}

void VqGraphicsTextItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // True means the delegate has used the move, the reverse of the key handlers, where false
    // stops the event.
    if (delegate() && delegate()->mouseMoveEvent(event))
        return;
    QGraphicsTextItem::mouseMoveEvent(event);
}

void VqGraphicsTextItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (isPlayToolActive()) {
        event->accept();
        clearFocus();
        return;
    }
    // The base class would collapse the word or document selection the press made.
    if (m_clickCount != 1) {
        event->accept();
        return;
    }
    QGraphicsTextItem::mouseReleaseEvent(event);
    if (delegate())
        delegate()->mouseReleaseEvent(event);
}

QVariant VqGraphicsTextItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemSceneHasChanged) {
        const std::shared_ptr<VqGraphicsScene> page = sharedScene();
        // Without a page, as after removal from one, the text keeps its previous folder.
        if (page && page->document())
            setResourceFolder(page->document()->persistencePath());
    }
    if (!delegate())
        return QGraphicsTextItem::itemChange(change, value);
    // The base class gets the delegate's answer instead of the raw value, so the delegate can
    // adjust a change.
    return QGraphicsTextItem::itemChange(change, delegate()->itemChange(change, value));
}

void VqGraphicsTextItem::undoCommandAdded()
{
    // Only the item is passed on: its document keeps the step, and VqGraphicsTextItemUndoCommand
    // later asks for it.
    emit textUndoCommandAdded(this);
}

void VqGraphicsTextItem::documentSizeChanged(const QSizeF &newSize)
{
    resize(newSize.width(), newSize.height());
}

void VqGraphicsTextItem::createResizeControls()
{
    VqGraphicsItemDelegate *itemDelegate = delegate();
    if (!itemDelegate)
        return;
    // The frame is looked up only after this call, which may create it; it can still be null.
    itemDelegate->createControls();
    if (VqGraphicsDelegateFrame *frame = itemDelegate->frame())
        frame->setResizeMode(textFrameResizeMode);
}

bool VqGraphicsTextItem::isOnBoardView(const QWidget *widget) const
{
    const QGraphicsView *controlView = VqPageContext::current().controlView();
    // A scene rendered without a view passes a null widget, so such output gets no placeholder and
    // does not end editing.
    return controlView && widget == controlView->viewport();
}

void VqGraphicsTextItem::countClick()
{
    const QTime now = QTime::currentTime();
    // The gap is measured from the previous press, not the first. With an interval of 400 ms,
    // presses at 0, 200, 350 and 500 ms count 1, 2, 3 and 1. A new item starts at 0, so its first
    // press counts 1 on either branch.
    if (m_lastPressTime.msecsTo(now) >= QApplication::doubleClickInterval())
        m_clickCount = 1;
    else if (++m_clickCount > tripleClick)
        m_clickCount = 1;
    m_lastPressTime = now;
}

void VqGraphicsTextItem::selectAtCursor(QTextCursor::SelectionType selection)
{
    QTextCursor cursor = textCursor();
    cursor.select(selection);
    setTextCursor(cursor);
}
