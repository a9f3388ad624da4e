/*
 * Edits the rich text of a text item through five title-bar buttons for font, colour, smaller,
 * larger and alignment. A command takes a copy of the item's text cursor, changes formats through
 * it and hands it back with setTextCursor, since changes to the copy's own position or typing
 * format do not reach the item otherwise. Resizing and recolouring first collect runs of alike
 * characters and then rewrite them run by run. The last anchor, position and HTML are kept as a
 * snapshot, from which the alignment button can bring back a mix of alignments. The buttons exist
 * only between createControls and freeButtons.
 */
#include "delegates/VqGraphicsTextItemDelegate.h"

#include "delegates/AlignTextButton.h"
#include "delegates/DelegateButton.h"
#include "delegates/VqGraphicsDelegateFrame.h"

#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsTextItem.h"
#include "scene/VqItemEnums.h"
#include "scene/VqPageContext.h"

#include "foundation/VqLog.h"
#include "foundation/VqSettings.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QStringListModel>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFragment>
#include <QVariant>

#include <cmath>
#include <optional>

namespace {

constexpr int textFrameResizeMode = 1;

// The families the font dialog offers, by the start of their names.
const QStringList offeredFamilyPrefixes = {
    QStringLiteral("Arial"),       QStringLiteral("Arial Black"),     QStringLiteral("Comic Sans MS"),
    QStringLiteral("Courier New"), QStringLiteral("Georgia"),         QStringLiteral("Impact"),
    QStringLiteral("Times New Roman"), QStringLiteral("Trebuchet MS"), QStringLiteral("Verdana"),
    // Metric-compatible with Arial, Times New Roman and Courier New on Linux.
    QStringLiteral("Liberation")};

VqGraphicsItemDelegate::FeatureFlags textFeatureFlags()
{
    using Flag = VqGraphicsItemDelegate::FeatureFlag;
    using Flags = VqGraphicsItemDelegate::FeatureFlags;
    // A text grows downwards with its content: it is resized in width only.
    return (Flags(Flag::CommonFlags) & ~Flags(Flag::ResizableVertically)) | Flag::Rotatable | Flag::ExtraTopBand;
}

// A stretch of characters whose formats are alike for one command, with the
// format of its first character.
struct TextRun
{
    // Document positions: start is the first character of the run, end the one after its last.
    int start;
    int end;
    QTextCharFormat format;
};

// The runs of document from start to end; sameRun tells whether two formats
// belong to one run. Ranges first: changing a format splits and merges the
// fragments being walked.
template<typename SameRun>
QList<TextRun> runsBetween(const QTextDocument &document, int start, int end, SameRun sameRun)
{
    // Each fragment is cut to the wanted range: for 2 to 7, fragments 0-4 and 4-10 of different
    // formats give the runs 2-4 and 4-7. An empty range gives no runs.
    QList<TextRun> runs;
    for (QTextBlock block = document.findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            const int from = qMax(start, piece.position());
            const int to = qMin(end, piece.position() + piece.length());
            if (from >= to)
                continue;
            const QTextCharFormat format = piece.charFormat();
            // Neighbouring fragments join even across a paragraph break. In two paragraphs "ab"
            // and "cd" of one format, the fragments 0-2 and 3-5 become the single run 0-5, which
            // takes in the separator at 2.
            if (!runs.isEmpty() && sameRun(runs.last().format, format))
                runs.last().end = to;
            else
                runs.append({from, to, format});
        }
    }
    return runs;
}

// The font a format gives its characters in document: what it leaves open
// comes from the document's default font.
QFont effectiveFont(const QTextCharFormat &format, const QTextDocument &document)
{
    return format.font().resolve(document.defaultFont());
}

// Resizing writes the font of a run's first character over the whole run, so a difference in any
// property compared here has to start a new run. Otherwise a bold word beside a regular one would
// take on its look.
bool sameSizeRun(const QTextCharFormat &first, const QTextCharFormat &second)
{
    const QFont a = first.font();
    const QFont b = second.font();
    return a.pointSizeF() == b.pointSizeF() && a.pixelSize() == b.pixelSize() && a.family() == b.family()
        && a.italic() == b.italic() && a.bold() == b.bold() && a.underline() == b.underline()
        && a.strikeOut() == b.strikeOut() && first.foreground() == second.foreground();
}

bool sameColorRun(const QTextCharFormat &first, const QTextCharFormat &second)
{
    return first.foreground() == second.foreground();
}

// For example, 10.5 plus 2 gives 12, 11 times 1.25 gives 13, and 1 minus 2 gives 1 instead of -1.
int changedSize(qreal size, qreal value, VqGraphicsTextItemDelegate::SizeChangeMode mode)
{
    const qreal changed = mode == VqGraphicsTextItemDelegate::SizeChangeMode::Add ? size + value : size * value;
    // Truncated toward zero; text never shrinks away.
    return qMax(1, int(changed));
}

// font with its size changed: its point size, or its pixel size for a font sized in pixels.
QFont resized(QFont font, qreal value, VqGraphicsTextItemDelegate::SizeChangeMode mode)
{
    // A QFont is sized either in points or in pixels and reports -1 for the other unit, so the
    // unit the text already uses is kept.
    if (font.pointSizeF() > 0)
        font.setPointSize(changedSize(font.pointSizeF(), value, mode));
    else if (font.pixelSize() > 0)
        font.setPixelSize(changedSize(font.pixelSize(), value, mode));
    return font;
}

// Moves the given cursor and leaves it selecting start to end. Callers note the user's anchor and
// position beforehand and set them again afterwards.
void mergeInto(QTextCursor &cursor, int start, int end, const QTextCharFormat &format)
{
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(format);
}

QGraphicsView *boardControlView()
{
    return VqPageContext::current().controlView();
}

const QString whiteBackgroundStyle = QStringLiteral("background-color: white;");

// An answer supplied by the page context replaces the dialog. If that answer holds no QFont it
// counts as cancelled, and cancelling gives nullopt, on which the caller changes nothing.
std::optional<QFont> askFont(const VqGraphicsTextItemDelegate &delegate, const QFont &current)
{
    if (const std::optional<QVariant> answer = VqPageContext::current().fontDialogAnswer(current)) {
        if (answer->typeId() == QMetaType::QFont)
            return answer->value<QFont>();
        return std::nullopt;
    }
    QFontDialog dialog(current, boardControlView());
    // customizeFontDialog looks for the list views and the combo box among the dialog's child
    // widgets, which a native dialog does not offer.
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    delegate.customizeFontDialog(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFont();
}

// Works like askFont: a supplied answer comes before the dialog, and an answer that is no QColor
// counts as cancelled.
std::optional<QColor> askColor(const QColor &current, const QString &title)
{
    if (const std::optional<QVariant> answer = VqPageContext::current().colorDialogAnswer(title, current)) {
        if (answer->typeId() == QMetaType::QColor)
            return answer->value<QColor>();
        return std::nullopt;
    }
    QColorDialog dialog(current, boardControlView());
    dialog.setWindowTitle(title);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (VqSettings::instance()->isDarkBackground())
        dialog.setStyleSheet(whiteBackgroundStyle);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedColor();
}

void debugSelection(const QTextCursor &cursor)
{
    qCDebug(lcDelegates) << "text selection:" << cursor.hasSelection() << "anchor" << cursor.anchor() << "position"
                         << cursor.position();
}

} // namespace

VqGraphicsTextItemDelegate::VqGraphicsTextItemDelegate(VqGraphicsTextItem *textItem, QObject *parent)
    : VqGraphicsItemDelegate(textItem, parent, textFeatureFlags())
    , m_textItem(textItem)
{
    // The editable state lives in the item's data and not in the delegate. A new delegate sets it
    // to true, whatever was stored there before.
    m_textItem->setData(VqItemDataKey::Editable, true);
    connect(m_textItem->document(), &QTextDocument::cursorPositionChanged, this,
            &VqGraphicsTextItemDelegate::onCursorPositionChanged);
    connect(m_textItem->document(), &QTextDocument::modificationChanged, this,
            &VqGraphicsTextItemDelegate::onModificationChanged);
}

VqGraphicsTextItemDelegate::~VqGraphicsTextItemDelegate() = default;

VqGraphicsTextItem *VqGraphicsTextItemDelegate::textItem() const
{
    return m_textItem;
}

bool VqGraphicsTextItemDelegate::isEditable() const
{
    return m_textItem->data(VqItemDataKey::Editable).toBool();
}

void VqGraphicsTextItemDelegate::createControls()
{
    VqGraphicsItemDelegate::createControls();
    // The font button stands for all five: they are built together here and set to null together
    // in freeButtons, so a repeated call adds no second set and a call after freeButtons builds
    // them anew.
    if (!m_fontButton) {
        // Appending puts the button in the list that controlsWidth walks, so the order of the
        // calls below is the order in the title bar.
        const auto makeButton = [this](const QString &fileName) {
            auto *button = new DelegateButton(fileName, m_textItem, frame(), Qt::TitleBarArea);
            appendButton(button);
            return button;
        };
        m_fontButton = makeButton(QStringLiteral(":/images/font.svg"));
        connect(m_fontButton, &DelegateButton::clicked, this, &VqGraphicsTextItemDelegate::pickFont);
        m_colorButton = makeButton(QStringLiteral(":/images/color.svg"));
        connect(m_colorButton, &DelegateButton::clicked, this, &VqGraphicsTextItemDelegate::pickColor);
        m_decreaseSizeButton = makeButton(QStringLiteral(":/images/minus.svg"));
        connect(m_decreaseSizeButton, &DelegateButton::clicked, this, &VqGraphicsTextItemDelegate::decreaseSize);
        m_increaseSizeButton = makeButton(QStringLiteral(":/images/plus.svg"));
        connect(m_increaseSizeButton, &DelegateButton::clicked, this, &VqGraphicsTextItemDelegate::increaseSize);
        m_alignButton = new AlignTextButton(QStringLiteral(":/images/plus.svg"), m_textItem, frame(),
                                            Qt::TitleBarArea);
        appendButton(m_alignButton);
        connect(m_alignButton, &DelegateButton::clicked, this, &VqGraphicsTextItemDelegate::alignButtonProcess);
        for (DelegateButton *button : {m_fontButton, m_colorButton, m_decreaseSizeButton, m_increaseSizeButton,
                                       static_cast<DelegateButton *>(m_alignButton)}) {
            button->hide();
            button->setFlag(QGraphicsItem::ItemIsSelectable, true);
        }
    }
    frame()->setResizeMode(textFrameResizeMode);
}

bool VqGraphicsTextItemDelegate::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // This flag only decides whether mouseMoveEvent logs the selection.
    m_mousePressed = true;
    debugSelection(m_textItem->textCursor());
    return VqGraphicsItemDelegate::mousePressEvent(event);
}

bool VqGraphicsTextItemDelegate::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_mousePressed)
        debugSelection(m_textItem->textCursor());
    return VqGraphicsItemDelegate::mouseMoveEvent(event);
}

bool VqGraphicsTextItemDelegate::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    m_mousePressed = false;
    debugSelection(m_textItem->textCursor());
    // A click or drag can put the cursor in another paragraph or select several, so the alignment
    // button has to be brought in line.
    updateAlignmentButtonState();
    return VqGraphicsItemDelegate::mouseReleaseEvent(event);
}

// Does not pass the event on to the base's handler.
bool VqGraphicsTextItemDelegate::keyPressEvent(QKeyEvent *event)
{
    Q_UNUSED(event)
    return true;
}

bool VqGraphicsTextItemDelegate::keyReleaseEvent(QKeyEvent *event)
{
    if (!m_textItem->hasFocus())
        return true;
    // Arrow keys and typing move the cursor between paragraphs too. The check above leaves the
    // button alone while the item has no focus.
    updateAlignmentButtonState();
    qCDebug(lcDelegates).noquote() << "Key has been released" << QString::number(event->key(), 16);
    return true;
}

QVariant VqGraphicsTextItemDelegate::itemChange(QGraphicsItem::GraphicsItemChange change, const QVariant &value)
{
    // ItemSelectedChange arrives before the state changes, so isSelected() still gives the old
    // value: true here means that the item is being deselected. The text selection is dropped
    // then, and the snapshot is taken without it.
    if (change == QGraphicsItem::ItemSelectedChange && m_textItem->isSelected()) {
        QTextCursor cursor = m_textItem->textCursor();
        if (cursor.hasSelection()) {
            cursor.clearSelection();
            m_textItem->setTextCursor(cursor);
            saveTextState();
        }
    }
    return VqGraphicsItemDelegate::itemChange(change, value);
}

qreal VqGraphicsTextItemDelegate::controlsWidth() const
{
    // Before createControls and after freeButtons there is no row to measure.
    if (!m_fontButton)
        return 0;
    // Title-bar buttons lie in one row, in list order, one spacing apart.
    const qreal spacing = titleBarButtonSpacing();
    // The spacing runs from one left edge to the next, so the last button counts with its own
    // width. With a spacing of 50, three buttons 40 wide give 2 * 50 + 40 = 140.
    qreal right = 0;
    int index = 0;
    for (const DelegateButton *button : buttons()) {
        if (button->section() == Qt::TitleBarArea)
            right = qMax(right, index++ * spacing + button->boundingRect().width());
    }
    return right;
}

// Unlike changeTextSize, this leaves the font size in the settings untouched.
void VqGraphicsTextItemDelegate::scaleTextSize(qreal factor)
{
    applySizeChange(factor, SizeChangeMode::Multiply);
}

void VqGraphicsTextItemDelegate::changeTextSize(qreal value, SizeChangeMode mode)
{
    const int sizeBefore = applySizeChange(value, mode);
    // Text sized in pixels has no point size to remember.
    if (sizeBefore > 0)
        VqSettings::instance()->setFontPointSize(sizeBefore);
}

// Returns the point size at the cursor from before the change: 0 when there was nothing to change,
// -1 for text sized in pixels. Applies to the selection, or to the whole text when nothing is
// selected.
int VqGraphicsTextItemDelegate::applySizeChange(qreal value, SizeChangeMode mode)
{
    // Rounded to two decimals, so that a factor which is 1 but for noise ends here: 1.004 becomes
    // 1 and changes nothing, while 1.006 becomes 1.01 and goes on.
    value = std::floor(value * 100 + 0.5) / 100;
    if ((mode == SizeChangeMode::Multiply && value == 1) || (mode == SizeChangeMode::Add && value == 0))
        return 0;

    QTextDocument *document = m_textItem->document();
    QTextCursor cursor = m_textItem->textCursor();
    // Noted before select() and mergeInto() move the cursor. Changing formats adds and removes no
    // characters, so both positions still fit afterwards.
    const int anchor = cursor.anchor();
    const int position = cursor.position();
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::Document);
    const int start = qMin(cursor.anchor(), cursor.position());
    const int end = qMax(cursor.anchor(), cursor.position());
    QFont baseFont = effectiveFont(cursor.charFormat(), *document);
    const int baseSize = baseFont.pointSize();

    // One edit: laid out once, and one step of the text's undo history.
    cursor.beginEditBlock();
    // An empty text has no fragments and would yield no runs. The new size goes into the cursor's
    // character format and the item's font instead, so that text typed later gets it.
    if (m_textItem->toPlainText().isEmpty()) {
        baseFont = resized(baseFont, value, mode);
        QTextCharFormat format;
        format.setFont(baseFont, QTextCharFormat::FontPropertiesAll);
        cursor.mergeCharFormat(format);
    } else {
        const QList<TextRun> runs = runsBetween(*document, start, end, sameSizeRun);
        for (const TextRun &run : runs) {
            QTextCharFormat format;
            // The run's font is resolved against the document's default first, because a format
            // that sets no size of its own would give resized() nothing sensible to start from.
            format.setFont(resized(effectiveFont(run.format, *document), value, mode),
                           QTextCharFormat::FontPropertiesAll);
            mergeInto(cursor, run.start, run.end, format);
        }
    }
    cursor.endEditBlock();
    m_textItem->setFont(baseFont);

    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    m_textItem->setTextCursor(cursor);
    saveTextState();
    return baseSize;
}

// Keeps text readable when the page background changes: black turns white on a dark page, and
// white turns black on a light one. Other colours stay as they are. Covers the selection, or the
// whole text when there is none.
void VqGraphicsTextItemDelegate::recolor()
{
    const std::shared_ptr<VqGraphicsScene> page = m_textItem->sharedScene();
    if (!page)
        return;
    const bool dark = page->isDarkBackground();
    const QColor from = dark ? QColor(Qt::black) : QColor(Qt::white);
    const QColor to = dark ? QColor(Qt::white) : QColor(Qt::black);

    QTextDocument *document = m_textItem->document();
    QTextCursor cursor = m_textItem->textCursor();
    const int anchor = cursor.anchor();
    const int position = cursor.position();
    const int start = cursor.hasSelection() ? cursor.selectionStart() : 0;
    // characterCount() includes the final paragraph separator: "abc" counts 4, so the end is 3,
    // and an empty text gives 0 and thus no runs.
    const int end = cursor.hasSelection() ? cursor.selectionEnd() : document->characterCount() - 1;
    const QList<TextRun> runs = runsBetween(*document, start, end, sameColorRun);
    QTextCharFormat recoloured;
    recoloured.setForeground(to);
    // Keeps the recolouring out of the text's undo history. Switching undo off also clears the
    // steps recorded so far.
    document->setUndoRedoEnabled(false);
    cursor.beginEditBlock();
    for (const TextRun &run : runs) {
        // A run without a foreground of its own reports an empty brush, whose colour is black, so
        // on a dark page it is given an explicit white.
        if (run.format.foreground().color() == from)
            mergeInto(cursor, run.start, run.end, recoloured);
    }
    cursor.endEditBlock();
    document->setUndoRedoEnabled(true);
    // The default colour paints characters that set none, including those typed later, so it has
    // to follow as well.
    if (m_textItem->defaultTextColor() == from)
        m_textItem->setDefaultTextColor(to);

    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    m_textItem->setTextCursor(cursor);
    saveTextState();
}

// Relies on how Qt builds its own dialog. If the leftmost list is missing or its model is no
// QStringListModel, the families stay unfiltered.
void VqGraphicsTextItemDelegate::customizeFontDialog(QFontDialog *dialog) const
{
    if (VqSettings::instance()->isDarkBackground())
        dialog->setStyleSheet(whiteBackgroundStyle);

    // Qt's dialog shows the families in its leftmost list.
    QListView *familyList = nullptr;
    const QList<QListView *> lists = dialog->findChildren<QListView *>();
    for (QListView *list : lists) {
        if (!familyList || list->pos().x() < familyList->pos().x())
            familyList = list;
    }
    auto *families = familyList ? qobject_cast<QStringListModel *>(familyList->model()) : nullptr;
    if (families) {
        // Dropped rows go in blocks, one removeRows per block, from the bottom up.
        const QStringList names = families->stringList();
        const QStringList customFamilies = VqPageContext::current().customFontList();
        // With six rows of which 0 and 3 are offered, the first pass removes rows 4-5 and the
        // second rows 1-2. Going upwards keeps the indexes in names valid for the rows still to be
        // checked.
        for (int row = names.size() - 1; row >= 0;) {
            int first = row;
            while (first >= 0 && !isOfferedFontFamily(names.at(first), customFamilies))
                --first;
            if (first < row)
                families->removeRows(first + 1, row - first);
            row = first - 1;
        }
    }
    if (auto *writingSystems = dialog->findChild<QComboBox *>())
        writingSystems->setEnabled(false);
}

// Matches by prefix: a custom family "Foo" also lets "Foo Sans" through but not "foo", whereas the
// built-in prefixes ignore case.
bool VqGraphicsTextItemDelegate::isOfferedFontFamily(const QString &family, const QStringList &customFamilies)
{
    for (const QString &prefix : offeredFamilyPrefixes) {
        if (family.startsWith(prefix, Qt::CaseInsensitive))
            return true;
    }
    for (const QString &custom : customFamilies) {
        if (family.startsWith(custom, Qt::CaseSensitive))
            return true;
    }
    return false;
}

// Takes the snapshot that restoreTextState goes back to. It replaces the previous one, so there is
// one step back at most.
void VqGraphicsTextItemDelegate::saveTextState()
{
    const QTextCursor cursor = m_textItem->textCursor();
    m_lastAnchor = cursor.anchor();
    m_lastPosition = cursor.position();
    m_lastHtml = m_textItem->document()->toHtml();
}

// Replacing the HTML resets the cursor, so the selection is built again from the saved numbers.
// The same characters are selected with the ends swapped: a saved anchor 2 and position 7 come
// back as anchor 7 and position 2.
void VqGraphicsTextItemDelegate::restoreTextState()
{
    m_textItem->document()->setHtml(m_lastHtml);
    const int length = qAbs(m_lastPosition - m_lastAnchor);
    QTextCursor cursor = m_textItem->textCursor();
    cursor.setPosition(m_lastPosition);
    cursor.movePosition(m_lastPosition < m_lastAnchor ? QTextCursor::Right : QTextCursor::Left,
                        QTextCursor::KeepAnchor, length);
    m_textItem->setTextCursor(cursor);
}

bool VqGraphicsTextItemDelegate::isSelectionInOneBlock() const
{
    const QTextCursor cursor = m_textItem->textCursor();
    // block() is the paragraph of the cursor's position, so it is enough to test whether the
    // anchor lies in it too.
    return !cursor.hasSelection() || cursor.block().contains(cursor.anchor());
}

void VqGraphicsTextItemDelegate::updateAlignmentButtonState()
{
    if (!m_alignButton)
        return;
    const QTextCursor cursor = m_textItem->textCursor();
    qCDebug(lcDelegates) << "cursor position" << cursor.position();
    // With several paragraphs selected the button offers Mixed as an extra state. The snapshot
    // taken now holds their separate alignments, for alignButtonProcess to restore when the user
    // steps round to Mixed.
    if (!isSelectionInOneBlock()) {
        m_alignButton->setMixedButtonVisible(true);
        m_alignButton->setKind(AlignTextButton::Mixed);
        saveTextState();
        return;
    }
    m_alignButton->setMixedButtonVisible(false);
    const Qt::Alignment alignment = cursor.blockFormat().alignment();
    qCDebug(lcDelegates) << "block alignment" << alignment;
    // Qt::AlignCenter, which alignButtonProcess sets, consists of both flags. Justified text
    // matches neither test and shows as Left.
    if (alignment & (Qt::AlignHCenter | Qt::AlignVCenter))
        m_alignButton->setKind(AlignTextButton::Center);
    else if (alignment & Qt::AlignRight)
        m_alignButton->setKind(AlignTextButton::Right);
    else
        m_alignButton->setKind(AlignTextButton::Left);
}

AlignTextButton *VqGraphicsTextItemDelegate::alignButton() const
{
    return m_alignButton;
}

void VqGraphicsTextItemDelegate::contentsChanged()
{
    m_textItem->setSceneModified();
    // An edit can change the item's size, so the handles are placed again.
    positionHandles();
}

void VqGraphicsTextItemDelegate::setEditable(bool editable)
{
    if (editable) {
        m_textItem->setTextInteractionFlags(Qt::TextEditorInteraction);
    } else {
        // A fresh cursor sits at the start with no selection, so no selected text is left behind
        // in an item that can no longer be edited.
        m_textItem->setTextCursor(QTextCursor(m_textItem->document()));
        m_textItem->setTextInteractionFlags(Qt::NoTextInteraction);
    }
    m_textItem->setData(VqItemDataKey::Editable, editable);
}

// The choice is also stored in the settings. It applies to the selected text, or, with nothing
// selected, to what is typed next at the cursor.
void VqGraphicsTextItemDelegate::pickFont()
{
    if (!canOpenDialogs())
        return;
    QTextCursor cursor = m_textItem->textCursor();
    const std::optional<QFont> chosen = askFont(*this, cursor.charFormat().font());
    if (!chosen)
        return;
    VqSettings *settings = VqSettings::instance();
    settings->setFontFamily(chosen->family());
    settings->setFontStyleName(chosen->styleName());
    settings->setBoldFont(chosen->bold());
    settings->setItalicFont(chosen->italic());
    settings->setFontPointSize(chosen->pointSize());
    QTextCharFormat format;
    format.setFont(*chosen, QTextCharFormat::FontPropertiesAll);
    cursor.mergeCharFormat(format);
    // textCursor() returned a copy, so without this the typing format set on it would be lost when
    // nothing is selected.
    m_textItem->setTextCursor(cursor);
    finishDialogChange();
}

void VqGraphicsTextItemDelegate::pickColor()
{
    if (!canOpenDialogs())
        return;
    const std::optional<QColor> chosen = askColor(m_textItem->defaultTextColor(), tr("Text Color"));
    if (!chosen)
        return;
    QTextCursor cursor = m_textItem->textCursor();
    QTextCharFormat format;
    format.setForeground(QBrush(*chosen));
    cursor.mergeCharFormat(format);
    m_textItem->setTextCursor(cursor);
    saveTextState();
    // The item's default colour follows only if no part or the whole of the text is selected. Both
    // lengths count a paragraph break as one character, so two selected paragraphs "ab" and "cd"
    // compare 5 with 5.
    if (!cursor.hasSelection() || cursor.selectedText().length() == m_textItem->toPlainText().length()) {
        m_textItem->setDefaultTextColor(*chosen);
        VqGraphicsTextItem::lastUsedTextColor = *chosen;
    }
    finishDialogChange();
}

void VqGraphicsTextItemDelegate::decreaseSize()
{
    changeTextSize(-sizeStep, SizeChangeMode::Add);
}

void VqGraphicsTextItemDelegate::increaseSize()
{
    changeTextSize(sizeStep, SizeChangeMode::Add);
}

void VqGraphicsTextItemDelegate::alignButtonProcess()
{
    qCDebug(lcDelegates) << "alignment button clicked";
    // Runs for the button's own click only. In a direct call sender() is null, which differs from
    // the button, and nothing is changed.
    if (sender() != m_alignButton) {
        qCDebug(lcDelegates) << "alignment asked by" << sender();
        return;
    }
    // Mixed is no alignment that could be set on a paragraph, so this step brings back the
    // snapshot, and with it the alignment each paragraph had.
    if (m_alignButton->nextKind() == AlignTextButton::Mixed) {
        restoreTextState();
        m_alignButton->next();
        return;
    }
    // The button has to advance first, as the switch below reads its new kind.
    m_alignButton->next();
    QTextCursor cursor = m_textItem->textCursor();
    QTextBlockFormat format = cursor.blockFormat();
    switch (m_alignButton->kind()) {
    case AlignTextButton::Center:
        format.setAlignment(Qt::AlignCenter);
        break;
    case AlignTextButton::Right:
        format.setAlignment(Qt::AlignRight);
        break;
    default:
        format.setAlignment(Qt::AlignLeft);
        break;
    }
    m_textItem->setTextCursor(cursor);
    // Applies to each paragraph the selection touches, or to the cursor's own paragraph when
    // nothing is selected.
    cursor.setBlockFormat(format);
    m_textItem->setFocus(Qt::OtherFocusReason);
}

void VqGraphicsTextItemDelegate::onCursorPositionChanged(const QTextCursor &cursor)
{
    qCDebug(lcDelegates) << "cursor position changed to" << cursor.position();
}

void VqGraphicsTextItemDelegate::onModificationChanged(bool changed)
{
    qCDebug(lcDelegates) << "text modification changed to" << changed;
}

// Clearing the pointers makes createControls build new buttons, while controlsWidth gives 0 and
// updateAlignmentButtonState returns early until then.
void VqGraphicsTextItemDelegate::freeButtons()
{
    // They go with the frame, which deletes its child items.
    m_fontButton = nullptr;
    m_colorButton = nullptr;
    m_decreaseSizeButton = nullptr;
    m_increaseSizeButton = nullptr;
    m_alignButton = nullptr;
    VqGraphicsItemDelegate::freeButtons();
}

void VqGraphicsTextItemDelegate::buildMenu(QMenu *menu)
{
    VqGraphicsItemDelegate::buildMenu(menu);
    // The menu owns the action. Its triggered signal passes the new check state to setEditable;
    // setChecked below does not emit that signal, so building the menu changes nothing in the
    // item.
    m_editableAction = menu->addAction(tr("Editable"), this, &VqGraphicsTextItemDelegate::setEditable);
    m_editableAction->setCheckable(true);
    m_editableAction->setChecked(isEditable());
}

// Asks for a scene shown in at least one view. This also holds back answers supplied by the page
// context, because it is checked before them.
bool VqGraphicsTextItemDelegate::canOpenDialogs() const
{
    const QGraphicsScene *scene = m_textItem->scene();
    return scene && !scene->views().isEmpty();
}

// A dialog takes the keyboard focus away, so the item is selected and focused again for the user
// to go on typing.
void VqGraphicsTextItemDelegate::finishDialogChange()
{
    m_textItem->setSelected(true);
    m_textItem->setFocus(Qt::OtherFocusReason);
    m_textItem->setSceneModified();
}
