/*
 * Tests the editable text item, the page functions that insert one and the command that puts text
 * edits on the page's undo stack. Most tests place an item on m_page and send mouse or key events
 * straight to it through the scene, then read the text cursor, interaction flags, focus or size.
 * The page is activated in init(), without which an item would get no keyboard focus. The
 * double-click interval, the last used text colour and the background setting are shared by the
 * whole process, so cleanup() puts them back for the next test.
 */
#include "support/VqTestRunner.h"

#include "scene/VqTestPages.h"
#include "support/VqPageTestEnvironment.h"
#include "support/VqTemporaryDocument.h"

#include "scene/VqGraphicsGroupContainerItem.h"
#include "scene/VqGraphicsItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsTextItem.h"
#include "scene/VqGraphicsTextItemUndoCommand.h"
#include "scene/VqItemEnums.h"
#include "scene/VqUndoCommand.h"

#include "delegates/VqGraphicsDelegateFrame.h"
#include "delegates/VqGraphicsTextItemDelegate.h"

#include "document/VqDocumentProxy.h"

#include "scene/VqPageContext.h"

#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QStyleOptionGraphicsItem>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <functional>
#include <memory>

using VqTestPages::updatedAtKey;

namespace {

constexpr int slowClicks = 0;        // every press is a first click
// The interval is in milliseconds, so this is ten minutes, far more than passes between two
// presses of a test.
constexpr int patientClicks = 600000; // every press continues the series

void activate(QGraphicsScene &scene)
{
    // A scene gives keyboard focus only while active; no view activates it here.
    QEvent activation(QEvent::WindowActivate);
    // sendEvent() delivers at once, so the scene is already active when this function returns.
    QCoreApplication::sendEvent(&scene, &activation);
}

void sendMouse(QGraphicsScene &scene, QGraphicsItem *item, QEvent::Type type, const QPointF &itemPos)
{
    QGraphicsSceneMouseEvent event(type);
    event.setButton(Qt::LeftButton);
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    event.setPos(itemPos);
    event.setScenePos(item->mapToScene(itemPos));
    event.setAccepted(true);
    scene.sendEvent(item, &event);
}

// Sends plain presses and no double-click event, so it is the item that has to count a series of
// clicks.
void click(QGraphicsScene &scene, QGraphicsItem *item, const QPointF &itemPos)
{
    sendMouse(scene, item, QEvent::GraphicsSceneMousePress, itemPos);
    sendMouse(scene, item, QEvent::GraphicsSceneMouseRelease, itemPos);
}

// Sent as press and release to the item itself, which need not have the focus to receive them.
void sendKey(QGraphicsScene &scene, QGraphicsItem *item, QKeyCombination key, const QString &text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers(), text);
    scene.sendEvent(item, &press);
    QKeyEvent release(QEvent::KeyRelease, key.key(), key.keyboardModifiers(), text);
    scene.sendEvent(item, &release);
}

// Where the pointer is inside the first line's text, after prefix.
QPointF pointAfter(const VqGraphicsTextItem *item, const QString &prefix)
{
    // Text starts one document margin in from the left and from the top. The width of prefix leads
    // to the gap after its last character, and half a line height to the middle of the first line.
    const qreal margin = item->document()->documentMargin();
    return QPointF(margin + QFontMetricsF(item->font()).horizontalAdvance(prefix),
                   margin + QFontMetricsF(item->font()).height() / 2);
}

qreal controlsWidthOf(const VqGraphicsTextItem *item)
{
    // The item's delegate must be a VqGraphicsTextItemDelegate, as the cast is not checked here;
    // the first test checks that it is.
    return qobject_cast<const VqGraphicsTextItemDelegate *>(item->delegate())->controlsWidth();
}

qreal oneLineHeight(const VqGraphicsTextItem *item)
{
    // The margin counts twice, above and below the line. QFontMetrics gives whole pixels, and the
    // item's minimum height is compared with exactly this sum.
    return QFontMetrics(item->font()).height() + 2.0 * item->document()->documentMargin();
}

// What the item paints for widget, on a transparent image of its box.
QImage paintedFor(VqGraphicsTextItem *item, QWidget *widget)
{
    QImage image(item->boundingRect().size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QStyleOptionGraphicsItem option;
    option.rect = item->boundingRect().toRect();
    option.exposedRect = item->boundingRect();
    // A view would set this state before painting; with no view involved it has to be copied from
    // the item.
    if (item->isSelected())
        option.state |= QStyle::State_Selected;
    item->paint(&painter, &option, widget);
    return image;
}

int countPixels(const QImage &image, const std::function<bool(const QColor &)> &matches)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += matches(image.pixelColor(x, y)) ? 1 : 0;
    }
    return count;
}

// The placeholder's grey, not the text's black; the edges of glyphs are fainter.
bool isPlaceholderGrey(const QColor &color)
{
    // Equal channels mean grey. The alpha test drops the transparent background, which is also
    // grey by its channels, and the lower bound of 100 drops black text.
    return color.alpha() > 0 && color.red() >= 100 && color.red() == color.green() && color.green() == color.blue();
}

} // namespace

// The text item, its insertions (addTextWithFont, addTextHtml) and the text undo command.
class tst_VqTextItem final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void newItem_isEditableRotatableObject();
    void setSelected_createsControlsWithTextFrame();
    void box_keepsItsMinimums_data();
    void box_keepsItsMinimums();
    void box_followsTheDocument();
    void placeholder_onlyOnBoardViewWhileEmptyAndUnselected_data();
    void placeholder_onlyOnBoardViewWhileEmptyAndUnselected();
    void clicks_countWithinDoubleClickInterval_data();
    void clicks_countWithinDoubleClickInterval();
    void press_withPlayTool_skipsDelegateAndCounting();
    void press_inGroup_becomesGroupsCurrentItem();
    void press_onNonEditableText_endsInteraction();
    void formatKeys_toggleSelection_data();
    void formatKeys_toggleSelection();
    void deselection_leavesEditing();
    void deepCopy_newUuidSameContentAndBox();
    void pixelsPerPoint_ofFirstCharacter();
    void backgroundSwitch_recolorsBlackText();

    void addTextWithFont_sizesSelectsAndRecords_data();
    void addTextWithFont_sizesSelectsAndRecords();
    void addTextHtml_takesDocumentInDefaultFormat();
    void addTextHtml_adaptsLastUsedColor_data();
    void addTextHtml_adaptsLastUsedColor();
    void textEdits_joinPageUndoHistory();
    void textUndoCommand_outlivesItsItem();

private:
    std::unique_ptr<VqPageTestEnvironment> m_env;
    std::unique_ptr<VqTemporaryDocument> m_document;
    std::shared_ptr<VqGraphicsScene> m_page;
    // Holds the application's own interval from init() to cleanup(), because the click tests
    // replace it.
    int m_doubleClickInterval = 0;
};

void tst_VqTextItem::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_doubleClickInterval = QApplication::doubleClickInterval();
    m_env = std::make_unique<VqPageTestEnvironment>();
    VqPageContext::current().setStylusTool(int(VqStylusTool::Text));
    m_document = std::make_unique<VqTemporaryDocument>();
    QVERIFY(m_document->isValid());
    m_page = m_document->newPage();
    // The checks of hasFocus() depend on this.
    activate(*m_page);
}

void tst_VqTextItem::cleanup()
{
    m_page.reset();
    m_env.reset();
    m_document.reset();
    QApplication::setDoubleClickInterval(m_doubleClickInterval);
    // Inserting HTML can change this static colour, so a later test would otherwise start from
    // another test's colour.
    VqGraphicsTextItem::lastUsedTextColor = Qt::black;
    VqSettings::instance()->setDarkBackground(false);
}

void tst_VqTextItem::newItem_isEditableRotatableObject()
{
    const VqGraphicsTextItem item;

    QCOMPARE(item.type(), VqItemType::Text);
    QVERIFY(qobject_cast<VqGraphicsTextItemDelegate *>(item.delegate()));
    // The whole flag set is compared as one number, so this value changes whenever the delegate
    // gains or loses a feature.
    QCOMPARE(item.delegate()->flags().toInt(), 2284);
    QVERIFY(VqGraphicsItem::isRotatable(&item));
    QVERIFY(!VqGraphicsItem::isFlippable(&item));
    QVERIFY(item.data(VqItemDataKey::Editable).toBool());
    QCOMPARE(item.data(VqItemDataKey::LayerKind).toInt(), int(VqItemLayer::Object));
    QCOMPARE(item.data(VqItemDataKey::ZLayer).toInt(), int(VqZLayer::Object));
    QCOMPARE(VqGraphicsItem::uuidFromData(&item), item.uuid());
    QVERIFY(item.flags().testFlag(QGraphicsItem::ItemIsSelectable));
    QVERIFY(item.flags().testFlag(QGraphicsItem::ItemSendsGeometryChanges));
    // A new text is selectable but not movable, while a deep copy of it is both.
    QVERIFY(!item.flags().testFlag(QGraphicsItem::ItemIsMovable));
    QCOMPARE(item.textInteractionFlags(), Qt::TextEditorInteraction);
    // No height is set yet; the one-line minimum first applies when setTextHeight() is called.
    QCOMPARE(item.textHeight(), 0.0);
    QVERIFY(!item.colorOnDarkBackground().isValid());
    QVERIFY(!item.colorOnLightBackground().isValid());
}

void tst_VqTextItem::setSelected_createsControlsWithTextFrame()
{
    auto *item = new VqGraphicsTextItem;
    QVERIFY(item->delegate()->frame());
    // The frame exists from the start but joins no scene until the item is in one.
    QCOMPARE(item->delegate()->frame()->scene(), nullptr);
    m_page->addItem(item);

    item->setSelected(true);

    QVERIFY(item->isSelected());
    QVERIFY(item->delegate()->frame());
    QCOMPARE(item->delegate()->frame()->resizeMode(), 1);
    QVERIFY(item->delegate()->frame()->isVisible());
}

void tst_VqTextItem::box_keepsItsMinimums_data()
{
    QTest::addColumn<QSizeF>("requested");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<bool>("heightIsOneLine");
    // A width of -1 stands for the controls' width.
    QTest::newRow("narrower than the controls") << QSizeF(10, 0) << -1.0 << true;
    QTest::newRow("exactly the controls' width") << QSizeF(-1, 0) << -1.0 << true;
    QTest::newRow("wider than the controls") << QSizeF(300, 0) << 300.0 << true;
    QTest::newRow("higher than one line") << QSizeF(300, 500) << 300.0 << false;
}

void tst_VqTextItem::box_keepsItsMinimums()
{
    QFETCH(QSizeF, requested);
    QFETCH(qreal, width);
    QFETCH(bool, heightIsOneLine);
    VqGraphicsTextItem item;
    // The controls' width is known only from a live item, so the data rows write -1 for it and it
    // is filled in here. A request for 10 then has to come out as this width, while 300 has to
    // stay 300.
    const qreal least = controlsWidthOf(&item);
    if (width < 0)
        width = least;
    if (requested.width() < 0)
        requested.setWidth(least);

    item.setTextWidth(requested.width());
    // A request for 0 is raised to one line; 500 is above that minimum and is kept, even though
    // the text is empty.
    item.setTextHeight(requested.height());

    const qreal height = heightIsOneLine ? oneLineHeight(&item) : requested.height();
    QCOMPARE(item.textWidth(), width);
    QCOMPARE(item.textHeight(), height);
    // Size, bounding rectangle and shape must agree, or painting and hits would cover different
    // areas.
    QCOMPARE(item.size(), QSizeF(width, height));
    QCOMPARE(item.boundingRect(), QRectF(0, 0, width, height));
    QCOMPARE(item.shape().boundingRect(), item.boundingRect());
}

void tst_VqTextItem::box_followsTheDocument()
{
    auto *item = new VqGraphicsTextItem;
    m_page->addItem(item);
    item->setPlainText(QStringLiteral("one"));
    const qreal oneLine = item->textHeight();
    QCOMPARE(oneLine, item->document()->size().height());

    item->setPlainText(QStringLiteral("one\ntwo\nthree\nfour"));
    // Taking both margins off leaves the bare height of a line. Four lines have to be higher than
    // three of these, which holds whatever the font.
    QVERIFY(item->textHeight() > 3 * (oneLine - 2 * item->document()->documentMargin()));
    QCOMPARE(item->textHeight(), item->document()->size().height());

    // The height asked for is ignored: a text is as high as its content.
    item->resize(300, 5);
    QCOMPARE(item->textWidth(), 300.0);
    QCOMPARE(item->textHeight(), item->document()->size().height());
    // Now both values are out of reach: 10 is raised to the controls' width, and 5000 is replaced
    // by the height of the text as wrapped at that width.
    item->resize(10, 5000);
    QCOMPARE(item->textWidth(), controlsWidthOf(item));
    QCOMPARE(item->textHeight(), item->document()->size().height());
    // Finding the item just inside its lower right corner shows that the scene, too, knows the new
    // box and not an earlier one.
    QCOMPARE(m_page->items(item->sceneBoundingRect().bottomRight() - QPointF(1, 1)).value(0), item);
}

void tst_VqTextItem::placeholder_onlyOnBoardViewWhileEmptyAndUnselected_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("onBoardView");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("placeholderShown");
    // The first row meets all three conditions; each row after it breaks exactly one of them.
    QTest::newRow("empty on the board view") << QString() << true << false << true;
    QTest::newRow("one character") << QStringLiteral("x") << true << false << false;
    QTest::newRow("selected") << QString() << true << true << false;
    QTest::newRow("on another view") << QString() << false << false << false;
}

void tst_VqTextItem::placeholder_onlyOnBoardViewWhileEmptyAndUnselected()
{
    QFETCH(QString, text);
    QFETCH(bool, onBoardView);
    QFETCH(bool, selected);
    QFETCH(bool, placeholderShown);
    QGraphicsView boardView(m_page.get());
    QGraphicsView otherView(m_page.get());
    // Both views show the same page. Only this registration makes one of them the board view.
    m_env->context().setControlView(&boardView);
    auto *item = new VqGraphicsTextItem;
    m_page->addItem(item);
    item->setPlainText(text);
    item->setTextWidth(200);
    item->setSelected(selected);

    // A view paints through its viewport, so the viewport is the widget an item gets and can tell
    // the views apart by.
    const QImage image = paintedFor(item, onBoardView ? boardView.viewport() : otherView.viewport());

    // Counting more than 20 pixels keeps a few stray grey ones from passing for the placeholder.
    QCOMPARE(countPixels(image, isPlaceholderGrey) > 20, placeholderShown);
    // An unselected text on the board view leaves editing.
    const bool leftEditing = onBoardView && !selected;
    // Read after the painting, because it is the painting that takes the item out of editing.
    QCOMPARE(item->textInteractionFlags() == Qt::NoTextInteraction, leftEditing);
}

void tst_VqTextItem::clicks_countWithinDoubleClickInterval_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("presses");
    QTest::addColumn<QString>("selected");
    // The presses go round in threes: edit, select the word, select everything. The fourth is
    // therefore a first press again and clears the selection.
    QTest::newRow("single press edits") << patientClicks << 1 << QString();
    QTest::newRow("second press selects the word") << patientClicks << 2 << QStringLiteral("world");
    QTest::newRow("third press selects everything") << patientClicks << 3 << QStringLiteral("hello world");
    QTest::newRow("fourth press starts over") << patientClicks << 4 << QString();
    // With an interval of 0 the third press still counts as a first one, so nothing is selected.
    QTest::newRow("presses slower than the interval") << slowClicks << 3 << QString();
}

void tst_VqTextItem::clicks_countWithinDoubleClickInterval()
{
    QFETCH(int, interval);
    QFETCH(int, presses);
    QFETCH(QString, selected);
    QApplication::setDoubleClickInterval(interval);
    auto *item = new VqGraphicsTextItem;
    m_page->addItem(item);
    item->setPlainText(QStringLiteral("hello world"));
    // This point lies inside "world", between its second and third letter, so a word selection
    // yields that word and not "hello".
    const QPointF inWorld = pointAfter(item, QStringLiteral("hello wo"));

    // Each release follows its press, so a double or triple click's selection survives it.
    for (int i = 0; i < presses; ++i)
        click(*m_page, item, inWorld);

    QCOMPARE(item->textCursor().selectedText(), selected);
    QVERIFY(item->isSelected());
    QVERIFY(item->hasFocus());
    QCOMPARE(item->textInteractionFlags(), Qt::TextEditorInteraction);
    // With nothing selected, the cursor must be where the press was: after the 8 characters of
    // "hello wo".
    if (selected.isEmpty())
        QCOMPARE(item->textCursor().position(), QStringLiteral("hello wo").size());
}

void tst_VqTextItem::press_withPlayTool_skipsDelegateAndCounting()
{
    // With this long interval, a play press that was counted would turn the next press into a
    // second one and select "world".
    QApplication::setDoubleClickInterval(patientClicks);
    auto *item = new VqGraphicsTextItem;
    m_page->addItem(item);
    item->setPlainText(QStringLiteral("hello world"));
    const QPointF inWorld = pointAfter(item, QStringLiteral("hello wo"));
    // The item gets the focus first, so that losing it through the play press can be seen.
    item->setFocus();

    VqPageContext::current().setStylusTool(int(VqStylusTool::Play));
    click(*m_page, item, inWorld);
    QVERIFY(!item->isSelected());
    QVERIFY(!item->hasFocus());

    // The play press did not count: the next press is a first one.
    VqPageContext::current().setStylusTool(int(VqStylusTool::Text));
    click(*m_page, item, inWorld);
    QVERIFY(item->isSelected());
    // An empty selection shows that this press counted as the first.
    QCOMPARE(item->textCursor().selectedText(), QString());
}

void tst_VqTextItem::press_inGroup_becomesGroupsCurrentItem()
{
    auto *text = new VqGraphicsTextItem;
    auto *other = new VqGraphicsTextItem;
    m_page->addItem(text);
    m_page->addItem(other);
    text->setPlainText(QStringLiteral("hello"));
    other->setPlainText(QStringLiteral("other"));
    VqGraphicsGroupContainerItem *group = m_page->createGroup({text, other});
    // The other item is made current first; otherwise the check below could pass without the press
    // having done anything.
    group->setCurrentItem(other);

    // The point is in the text's own coordinates, and sendMouse() maps it to the scene, so being
    // inside a group makes no difference.
    click(*m_page, text, pointAfter(text, QStringLiteral("he")));

    QCOMPARE(group->currentItem(), text);
    // The press on a member selects the group as a whole.
    QVERIFY(group->isSelected());
}

void tst_VqTextItem::press_onNonEditableText_endsInteraction()
{
    QApplication::setDoubleClickInterval(patientClicks);
    auto *item = new VqGraphicsTextItem;
    m_page->addItem(item);
    item->setPlainText(QStringLiteral("hello world"));
    item->setData(VqItemDataKey::Editable, false);

    // Two presses in one series would select "world" in an editable text. Here they may select the
    // item but nothing inside it.
    click(*m_page, item, pointAfter(item, QStringLiteral("hello wo")));
    click(*m_page, item, pointAfter(item, QStringLiteral("hello wo")));

    QVERIFY(item->isSelected());
    QCOMPARE(item->textInteractionFlags(), Qt::NoTextInteraction);
    QCOMPARE(item->textCursor().selectedText(), QString());
}

void tst_VqTextItem::formatKeys_toggleSelection_data()
{
    // Standard keys are stored rather than fixed combinations, because their bindings differ
    // between platforms.
    QTest::addColumn<QKeySequence::StandardKey>("key");
    QTest::addColumn<bool>("startsBold");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("underline");
    // The keys toggle, so bold on a bold selection must end up plain; the second row goes the
    // other way.
    QTest::newRow("bold on a bold selection") << QKeySequence::Bold << true << false << false << false;
    QTest::newRow("bold on a plain selection") << QKeySequence::Bold << false << true << false << false;
    QTest::newRow("italic") << QKeySequence::Italic << false << false << true << false;
    QTest::newRow("underline") << QKeySequence::Underline << false << false << false << true;
}

void tst_VqTextItem::formatKeys_toggleSelection()
{
    QFETCH(QKeySequence::StandardKey, key);
    QFETCH(bool, startsBold);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, underline);
    auto *item = new VqGraphicsTextItem;
    m_page->addItem(item);
    item->setPlainText(QStringLiteral("hello"));
    QTextCursor cursor(item->document());
    cursor.select(QTextCursor::Document);
    // The format holds the weight alone, so merging it leaves the other properties of the text as
    // they are.
    QTextCharFormat weight;
    weight.setFontWeight(startsBold ? QFont::Bold : QFont::Normal);
    cursor.mergeCharFormat(weight);
    // The cursor above is separate from the item's own. Without this line the item would have no
    // selection for the key to act on.
    item->setTextCursor(cursor);
    // Cleared after the preparations, so that the modified state at the end can come only from the
    // key.
    m_page->setModified(false);
    const QKeySequence sequence(key);
    // An empty sequence has no first combination, so sequence[0] below must not be reached with
    // one.
    QVERIFY2(!sequence.isEmpty(), "the platform has no binding for the key");

    sendKey(*m_page, item, sequence[0]);

    // The key must format the selection, not type its letter over it.
    QCOMPARE(item->toPlainText(), QStringLiteral("hello"));
    QTextCursor first(item->document());
    // charFormat() describes the character before the cursor, so the cursor has to move past the
    // first letter to read that letter's format.
    first.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    const QFont font = first.charFormat().font();
    QCOMPARE(font.bold(), bold);
    QCOMPARE(font.italic(), italic);
    QCOMPARE(font.underline(), underline);
    QVERIFY(m_page->isModified());
}

void tst_VqTextItem::deselection_leavesEditing()
{
    auto *item = new VqGraphicsTextItem;
    m_page->addItem(item);
    item->setSelected(true);

    m_page->deselectAllItems();

    // Deselecting still leaves the text selectable by mouse, unlike painting an unselected text on
    // the board view, which takes away all interaction.
    QCOMPARE(item->textInteractionFlags(), Qt::TextSelectableByMouse);
    item->setTextEditorActive(true);
    QCOMPARE(item->textInteractionFlags(), Qt::TextEditorInteraction);
}

void tst_VqTextItem::deepCopy_newUuidSameContentAndBox()
{
    auto *item = new VqGraphicsTextItem;
    m_page->addItem(item);
    item->setHtml(QStringLiteral("<p>plain <b>bold</b></p>"));
    // Both sizes are above the minimums, so they reach the item unchanged and the copy can be
    // checked against plain numbers.
    item->setTextWidth(250);
    item->setTextHeight(400);
    item->setPos(5, 6);
    item->setTransform(QTransform().rotate(15));
    VqGraphicsItem::assignZValue(item, 8);
    item->setData(VqItemDataKey::Editable, false);
    item->setData(VqItemDataKey::Locked, true);
    item->setSourceUrl(QUrl(QStringLiteral("https://example.org/notes")));

    const std::unique_ptr<VqItem> copied(item->deepCopy());
    auto *copy = dynamic_cast<VqGraphicsTextItem *>(copied.get());

    QVERIFY(copy);
    QCOMPARE(copy->scene(), nullptr);
    // A copied text is an object of its own with a new uuid, held the same in the item and in its
    // data.
    QVERIFY(copy->uuid() != item->uuid());
    QCOMPARE(VqGraphicsItem::uuidFromData(copy), copy->uuid());
    QCOMPARE(copy->toHtml(), item->toHtml());
    QCOMPARE(copy->textWidth(), 250.0);
    QCOMPARE(copy->textHeight(), 400.0);
    QCOMPARE(copy->pos(), item->pos());
    QCOMPARE(copy->transform(), item->transform());
    QCOMPARE(copy->zValue(), 8.0);
    QCOMPARE(copy->data(VqItemDataKey::Editable), QVariant(false));
    QVERIFY(VqGraphicsItem::isLocked(copy));
    QCOMPARE(copy->sourceUrl(), item->sourceUrl());
    QVERIFY(copy->flags().testFlag(QGraphicsItem::ItemIsMovable));
}

void tst_VqTextItem::pixelsPerPoint_ofFirstCharacter()
{
    VqGraphicsTextItem item;
    // Two sizes are used so that the result shows which character was measured: 16 / 12 is about
    // 1.33, while the second would give 13 / 10 = 1.3.
    item.setHtml(QStringLiteral("<span style=\"font-size:12pt\">A</span><span style=\"font-size:10pt\">B</span>"));
    // The offscreen screen has 96 logical dots per inch: 12 points are 16 pixels
    // (10 points would round to 13).
    QCOMPARE(item.pixelsPerPoint(), 16.0 / 12.0);

    // A default QTextCursor belongs to no document, so there is no character to measure and the
    // answer is 0.
    item.setTextCursor(QTextCursor());
    QCOMPARE(item.pixelsPerPoint(), 0.0);
}

void tst_VqTextItem::backgroundSwitch_recolorsBlackText()
{
    auto *item = new VqGraphicsTextItem;
    m_page->addItem(item);
    // The black is written into the character format itself, so a new default text colour alone
    // would not change it.
    item->setHtml(QStringLiteral("<span style=\"color:#000000\">ink</span>"));

    m_page->setBackground(true, VqPageBackground::Plain);

    QTextCursor first(item->document());
    first.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    QCOMPARE(first.charFormat().foreground().color(), QColor(Qt::white));
}

void tst_VqTextItem::addTextWithFont_sizesSelectsAndRecords_data()
{
    QTest::addColumn<QString>("text");
    // A point size of 0 asks for the settings' pixel size, and an empty family for the settings'
    // family.
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("throughSettings"); // addText() with the row's font in the settings
    QTest::newRow("short text, point size")
        << QStringLiteral("Hi") << 20 << QStringLiteral("Serif") << true << false << false;
    QTest::newRow("long text, settings' pixel size and family")
        << QStringLiteral("A rather long line of text that needs more than two hundred units") << 0 << QString()
        << false << true << false;
    QTest::newRow("addText: the settings' font, its size in pixels")
        << QStringLiteral("Hello") << 0 << QStringLiteral("Serif") << true << true << true;
}

void tst_VqTextItem::addTextWithFont_sizesSelectsAndRecords()
{
    QFETCH(QString, text);
    QFETCH(int, pointSize);
    QFETCH(QString, family);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, throughSettings);
    VqSettings *settings = VqSettings::instance();
    const QString previousFamily = settings->fontFamily();
    const bool previousBold = settings->isBoldFont();
    const bool previousItalic = settings->isItalicFont();
    // A failed check returns from the function at once, so the settings, shared by all tests, are
    // restored by a guard and not at the end.
    const auto restore = qScopeGuard([&] {
        settings->setFontFamily(previousFamily);
        settings->setBoldFont(previousBold);
        settings->setItalicFont(previousItalic);
    });

    VqGraphicsTextItem *item = nullptr;
    if (throughSettings) {
        settings->setFontFamily(family);
        settings->setBoldFont(bold);
        settings->setItalicFont(italic);
        // addText() gets just the text and the position, so the font can only come from the
        // settings changed above.
        item = m_page->addText(text, QPointF(-40, 25));
    } else {
        item = m_page->addTextWithFont(text, QPointF(-40, 25), pointSize, family, bold, italic);
    }

    QVERIFY(item);
    QCOMPARE(item->scene(), m_page.get());
    QCOMPARE(item->toPlainText(), text);
    const QFont font = item->font();
    QCOMPARE(font.family(), family.isEmpty() ? VqSettings::instance()->fontFamily() : family);
    // A QFont holds its size either in points or in pixels and reports -1 for the other, so each
    // case is checked in its own unit.
    if (pointSize > 0)
        QCOMPARE(font.pointSize(), pointSize);
    else
        QCOMPARE(font.pixelSize(), VqSettings::instance()->fontPixelSize());
    QCOMPARE(font.bold(), bold);
    QCOMPARE(font.italic(), italic);
    // The expected width is the text's width plus 50, but at least 200. A text 30 wide gives 80
    // and so a box of 200, or more if the controls need it; a text 400 wide gives 450.
    const QRect textBounds = QFontMetrics(font).boundingRect(text);
    // Never narrower than the text's tool-bar row.
    QCOMPARE(item->textWidth(), qMax(qMax(textBounds.width() + 50.0, 200.0), controlsWidthOf(item)));
    // High enough for the text as laid out, which a font's leading makes taller than its bounds.
    const qreal laidOut = item->document()->size().height();
    QCOMPARE(item->textHeight(), std::max({qreal(textBounds.height()), oneLineHeight(item), laidOut}));
    QCOMPARE(item->pos(), QPointF(-40, 25));
    QVERIFY(item->isVisible());
    QVERIFY(item->isSelected());
    QVERIFY(item->hasFocus());
    QVERIFY(m_document->proxy()->allMetaData().contains(updatedAtKey));
    QCOMPARE(m_env->undoStack().count(), 1);
    // Insertion, selection and focus together make one step, so a single undo takes the item off
    // the page.
    m_env->undoStack().undo();
    QCOMPARE(item->scene(), nullptr);
}

void tst_VqTextItem::addTextHtml_takesDocumentInDefaultFormat()
{
    // Clipboard HTML on Windows comes with header lines before the document. Those and the text
    // after the closing tag must both be dropped, which leaves "Hello world".
    const QString html = QStringLiteral("Version:0.9\r\nStartHTML:0000000105\r\n"
                                        "<!DOCTYPE html><html><body><p>Hello <b>world</b></p></body></html>"
                                        "\r\nnot part of it");

    VqGraphicsTextItem *item = m_page->addTextHtml(html, QPointF(70, -30));

    QVERIFY(item);
    QCOMPARE(item->scene(), m_page.get());
    QCOMPARE(item->toPlainText(), QStringLiteral("Hello world"));
    QTextCursor world(item->document());
    world.movePosition(QTextCursor::End);
    // Selects the last letter, which stands inside the bold part, to see that the markup's own
    // format survives the default font.
    world.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
    QVERIFY(world.charFormat().font().bold());
    QCOMPARE(item->font().pointSize(), VqSettings::instance()->fontPointSize());
    QCOMPARE(item->defaultTextColor(), QColor(Qt::black));
    QCOMPARE(item->pos(), QPointF(70, -30));
    QVERIFY(item->isVisible());
    QVERIFY(item->hasFocus());
    QVERIFY(m_document->proxy()->allMetaData().contains(updatedAtKey));
    QCOMPARE(m_env->undoStack().count(), 1);
}

void tst_VqTextItem::addTextHtml_adaptsLastUsedColor_data()
{
    QTest::addColumn<bool>("darkBackground");
    QTest::addColumn<QColor>("lastUsed");
    QTest::addColumn<QColor>("textColor");
    // Black and white are swapped when they would vanish against the page; a colour that stands
    // out is kept.
    QTest::newRow("black on a dark page") << true << QColor(Qt::black) << QColor(Qt::white);
    QTest::newRow("white on a light page") << false << QColor(Qt::white) << QColor(Qt::black);
    QTest::newRow("white on a dark page") << true << QColor(Qt::white) << QColor(Qt::white);
    QTest::newRow("another colour stays") << true << QColor(Qt::red) << QColor(Qt::red);
}

void tst_VqTextItem::addTextHtml_adaptsLastUsedColor()
{
    QFETCH(bool, darkBackground);
    QFETCH(QColor, lastUsed);
    QFETCH(QColor, textColor);
    // The background is set before the insertion, because the colour is adapted when the item is
    // made.
    VqSettings::instance()->setDarkBackground(darkBackground);
    VqGraphicsTextItem::lastUsedTextColor = lastUsed;

    // The doctype is in lower case here and in upper case in the test above; both must be
    // recognised.
    VqGraphicsTextItem *item = m_page->addTextHtml(QStringLiteral("<!doctype html><html><p>ink</p></html>"), QPointF());

    QCOMPARE(item->defaultTextColor(), textColor);
    // The adapted colour is also remembered, so the next text starts with it.
    QCOMPARE(VqGraphicsTextItem::lastUsedTextColor, textColor);
}

void tst_VqTextItem::textEdits_joinPageUndoHistory()
{
    VqGraphicsTextItem *item = m_page->addTextWithFont(QStringLiteral("abc"), QPointF(), 12, QString(), false, false);
    QUndoStack &stack = m_env->undoStack();
    // The insertion is step one; the typed letter has to become a step of its own and not merge
    // into it.
    QCOMPARE(stack.count(), 1);

    QTextCursor end(item->document());
    end.movePosition(QTextCursor::End);
    // Puts the item's cursor at the end, so that the letter is appended and gives "abcd".
    item->setTextCursor(end);
    sendKey(*m_page, item, QKeyCombination(Qt::Key_D), QStringLiteral("d"));

    // The push finds nothing to redo: the text stays as typed.
    QCOMPARE(item->toPlainText(), QStringLiteral("abcd"));
    QCOMPARE(stack.count(), 2);
    QCOMPARE(dynamic_cast<const VqUndoCommand *>(stack.command(1))->commandType(), VqUndoType::Text);
    // The first undo takes back the letter and leaves the item on the page; it takes one more to
    // remove the item.
    stack.undo();
    QCOMPARE(item->toPlainText(), QStringLiteral("abc"));
    QCOMPARE(item->scene(), m_page.get());
    stack.redo();
    QCOMPARE(item->toPlainText(), QStringLiteral("abcd"));
    stack.undo();
    stack.undo();
    QCOMPARE(item->scene(), nullptr);
}

void tst_VqTextItem::textUndoCommand_outlivesItsItem()
{
    auto *item = new VqGraphicsTextItem;
    item->setPlainText(QStringLiteral("abc"));
    // A new cursor stands at position 0, so the letter goes in front and makes "xabc".
    QTextCursor(item->document()).insertText(QStringLiteral("x"));
    // Made after the edit, the command covers a change already in the document: the first call is
    // an undo, and it goes back to "abc", not to an empty text.
    VqGraphicsTextItemUndoCommand command(item);
    QCOMPARE(command.commandType(), VqUndoType::Text);
    command.undo();
    QCOMPARE(item->toPlainText(), QStringLiteral("abc"));
    command.redo();
    QCOMPARE(item->toPlainText(), QStringLiteral("xabc"));

    delete item;
    // With the item gone, both calls must do nothing. The undo stack can hold a command longer
    // than its item lives, so the command may not rely on the item. There is nothing left to
    // compare; the test passes if it gets to the end.
    command.undo();
    command.redo();
}

VQ_TEST_CLASS(tst_VqTextItem)
#include "tst_VqTextItem.moc"
