/*
 * Checks how a page handles selection, key releases, background changes and its tool cursors. Most
 * tests select items directly, trigger the page through a call, a key or an undo step, and then
 * look at the common selection frame, which is state separate from Qt's own selection and has to
 * be brought up to date. Frames and cursors are ordinary scene items, so helpers find them by the
 * layer number stored in their item data. The page from init has no document; the test of the
 * update stamp makes its own.
 */
#include "support/VqTestRunner.h"

#include "scene/VqTestPages.h"
#include "scene/VqTestPictures.h"
#include "support/VqPageTestEnvironment.h"
#include "support/VqTemporaryDocument.h"
#include "support/VqTestComparisons.h"

#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsPolygonItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsStrokesGroup.h"
#include "scene/VqGraphicsTextItem.h"
#include "scene/VqItemEnums.h"

#include "delegates/VqGraphicsDelegateFrame.h"
#include "delegates/VqGraphicsItemDelegate.h"
#include "delegates/VqSelectionFrame.h"

#include "document/VqDocumentProxy.h"

#include "scene/VqPageContext.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "foundation/VqTextUtils.h"
#include "foundation/VqStylusTool.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsRectItem>
#include <QKeyEvent>
#include <QPixmap>
#include <QScopeGuard>
#include <QTest>

#include <memory>

using VqTestComparisons::asSet;
using VqTestPages::updatedAtKey;
using VqTestPictures::somePixmap;

namespace {

// A bare Qt item without delegate or uuid, used as a contrast to board items such as images. It is
// selectable, because setSelected has no effect otherwise. The caller owns it until it is added to
// a page.
QGraphicsRectItem *plainItem()
{
    auto *item = new QGraphicsRectItem(0, 0, 10, 10);
    item->setFlag(QGraphicsItem::ItemIsSelectable);
    return item;
}

// Delivers the event to the page at once, without a view or window. sendEvent doesn't take
// ownership, so the event can live on the stack.
void releaseKey(QGraphicsScene &page, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(&page, &release);
}

// Lists hidden items too, from the lowest to the highest, an order the z value check of the cursor
// circles relies on. An item without a stored layer reads as 0, so asking for a layer numbered 0
// would return such items as well.
QList<QGraphicsItem *> itemsOfZLayer(const QGraphicsScene &page, VqZLayer layer)
{
    QList<QGraphicsItem *> found;
    const QList<QGraphicsItem *> all = page.items(Qt::AscendingOrder);
    for (QGraphicsItem *item : all) {
        if (item->data(VqItemDataKey::ZLayer).toInt() == int(layer))
            found.append(item);
    }
    return found;
}

// Null if the page has no frame or more than one, so an accidental second frame fails the tests
// too. The cast relies on this layer holding nothing but selection frames.
VqSelectionFrame *selectionFrameOf(const QGraphicsScene &page)
{
    const QList<QGraphicsItem *> frames = itemsOfZLayer(page, VqZLayer::SelectionFrame);
    return frames.size() == 1 ? static_cast<VqSelectionFrame *>(frames.first()) : nullptr;
}

// A strokes group of one polygon that shows colour on the page; its colours
// for dark and light pages are white and black.
VqGraphicsPolygonItem *addColouredInk(VqGraphicsScene &page, const QColor &color)
{
    // The page takes over the group and the group its polygon, so the returned pointer is valid
    // only as long as the page keeps them.
    auto *group = new VqGraphicsStrokesGroup;
    auto *polygon = new VqGraphicsPolygonItem(QLineF(0, 0, 50, 0), 4.0);
    polygon->setColorOnDarkBackground(Qt::white);
    polygon->setColorOnLightBackground(Qt::black);
    // Black equals the colour for light pages, so such ink counts as untouched; red or green
    // stands for ink that was given a colour of its own.
    polygon->setColor(color);
    group->addToGroup(polygon);
    // Joining the group as a child and knowing it as strokes group are two separate links, and
    // both are set here.
    polygon->setStrokesGroup(group);
    page.addItem(group);
    return polygon;
}

// Takes every key release, as a text item being edited does.
class KeyEater final : public QGraphicsRectItem
{
public:
    KeyEater()
        : QGraphicsRectItem(0, 0, 10, 10)
    {
        // Qt gives focus only to items with this flag.
        setFlag(QGraphicsItem::ItemIsFocusable);
    }

protected:
    // The base class would ignore the event; accepting it marks the key as taken.
    void keyReleaseEvent(QKeyEvent *event) override { event->accept(); }
};

} // namespace

// Runs the selection tests, with init and cleanup around each run of a test or data row.
class tst_VqSceneSelection final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void updateSelectionFrame_createsFrameWithoutModifying_data();
    void updateSelectionFrame_createsFrameWithoutModifying();
    void updateSelectionFrame_followsSelection_data();
    void updateSelectionFrame_followsSelection();
    void selectionFrame_followsUndoAndRedo();
    void selectAllKey_selectsBoardItemsOnly();
    void deleteKey_data();
    void deleteKey();
    void keyTakenByFocusItem_reachesNeitherSelectAllNorFrame();
    void deselectAllItems_emptiesSelectionAndFrame();
    void deselectAllItemsExcept_leavesFrameAlone();
    void clearSelectionFrame_emptiesFrameButKeepsSelection();
    void hasTextItemWithFocus_looksAtDirectChildrenOnly();
    void selectionChangedProcessing_showsBothZValues();
    void setDocumentUpdated_stampsOnlyAnExistingDocument();

    void setBackground_darkRecolorsCursorsAndUntouchedInk();
    void setBackground_sameValuesChangeNothing();
    void setBackgroundGridSize_data();
    void setBackgroundGridSize();

    void newPage_createsCursorItems_data();
    void newPage_createsCursorItems();
    void hideTool_hidesCirclesButNotPointer();

    void isEmpty_ignoresToolsAndControls();

private:
    std::unique_ptr<VqPageTestEnvironment> m_env;
    // Made without a document, so adding pixmaps to it stores no files.
    std::shared_ptr<VqGraphicsScene> m_page;
};

void tst_VqSceneSelection::init()
{
    // Any warning at all fails a test here. Qt forgets the pattern after each test function, so it
    // is set every time.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqPageTestEnvironment>();
    VqPageContext::current().setStylusTool(int(VqStylusTool::Selector));
    m_page = VqGraphicsScene::create(nullptr, true);
}

// The page goes before the environment it was created in, the reverse of the order in init.
void tst_VqSceneSelection::cleanup()
{
    m_page.reset();
    m_env.reset();
}

void tst_VqSceneSelection::updateSelectionFrame_createsFrameWithoutModifying_data()
{
    QTest::addColumn<bool>("modified");
    QTest::newRow("unmodified page") << false;
    QTest::newRow("modified page") << true;
}

// Making the frame adds an item to the page, which would normally mark it as modified. The flag
// has to keep its value either way, since a frame is no content.
void tst_VqSceneSelection::updateSelectionFrame_createsFrameWithoutModifying()
{
    QFETCH(bool, modified);
    m_page->setModified(modified);

    m_page->updateSelectionFrame();
    QCOMPARE(m_page->isModified(), modified);
    const VqSelectionFrame *frame = selectionFrameOf(*m_page);
    QVERIFY(frame);
    QVERIFY(!frame->isVisible());
    // Above the tool cursors, whose values run from 1001001 to 1001101.
    QCOMPARE(frame->zValue(), 1009999.0);

    // A second update has to reuse the frame. A new one next to it would make the helper return
    // null.
    m_page->updateSelectionFrame();
    QCOMPARE(selectionFrameOf(*m_page), frame);
}

// The common frame is for two or more items. A single selected item shows the frame of its own
// delegate instead, so the two kinds are never shown together in these rows.
void tst_VqSceneSelection::updateSelectionFrame_followsSelection_data()
{
    QTest::addColumn<int>("selectedCount");
    QTest::addColumn<bool>("frameShown");
    QTest::addColumn<bool>("ownControlsShown");
    QTest::newRow("none") << 0 << false << false;
    QTest::newRow("one shows its own controls") << 1 << false << true;
    QTest::newRow("two") << 2 << true << false;
}

void tst_VqSceneSelection::updateSelectionFrame_followsSelection()
{
    QFETCH(int, selectedCount);
    QFETCH(bool, frameShown);
    QFETCH(bool, ownControlsShown);
    QList<VqGraphicsPixmapItem *> images;
    // Three images for at most two selected ones, so a frame that enclosed everything would be
    // noticed.
    for (int i = 0; i < 3; ++i)
        images.append(m_page->addPixmap(somePixmap(), nullptr, QPointF(20 * i, 0)));
    QList<QGraphicsItem *> selected;
    for (int i = 0; i < selectedCount; ++i) {
        images.at(i)->setSelected(true);
        selected.append(images.at(i));
    }

    m_page->updateSelectionFrame();
    const VqSelectionFrame *frame = selectionFrameOf(*m_page);
    QCOMPARE(frame->isVisible(), frameShown);
    // A hidden frame has to be empty as well, even when one item is selected.
    QCOMPARE(asSet(frame->enclosedItems()), frameShown ? asSet(selected) : QSet<QGraphicsItem *>());
    const VqGraphicsDelegateFrame *ownFrame = images.first()->delegate()->frame();
    // The delegate may not have made its frame yet; a missing frame counts as hidden. The first
    // image is the one to look at, as it is selected in both rows that select anything.
    QCOMPARE(ownFrame && ownFrame->isVisible(), ownControlsShown);
}

// Selecting items doesn't refresh the frame by itself, but any movement on the undo stack does: a
// push, an undo or a redo.
void tst_VqSceneSelection::selectionFrame_followsUndoAndRedo()
{
    VqGraphicsPixmapItem *first = m_page->addPixmap(somePixmap(), nullptr);
    VqGraphicsPixmapItem *second = m_page->addPixmap(somePixmap(), nullptr, QPointF(30, 0));
    m_page->updateSelectionFrame();
    first->setSelected(true);
    second->setSelected(true);

    // The command does nothing of its own, so the frame can only have changed because the stack
    // moved. The stack takes ownership of it.
    m_env->undoStack().push(new QUndoCommand(QStringLiteral("any step")));
    QVERIFY(selectionFrameOf(*m_page)->isVisible());
    QCOMPARE(asSet(selectionFrameOf(*m_page)->enclosedItems()), (QSet<QGraphicsItem *>{first, second}));

    // One selected item is left, too few for the common frame, so the undo has to hide it.
    first->setSelected(false);
    m_env->undoStack().undo();
    QVERIFY(!selectionFrameOf(*m_page)->isVisible());

    first->setSelected(true);
    m_env->undoStack().redo();
    QVERIFY(selectionFrameOf(*m_page)->isVisible());
}

void tst_VqSceneSelection::selectAllKey_selectsBoardItemsOnly()
{
    VqGraphicsPixmapItem *first = m_page->addPixmap(somePixmap(), nullptr);
    VqGraphicsPixmapItem *second = m_page->addPixmap(somePixmap(), nullptr, QPointF(30, 0));
    // Selectable like the images but no board item, so select all has to pass it over.
    m_page->addItem(plainItem());

    // The page acts on the release of the key, not on the press, and brings the frame up to date
    // in the same go.
    releaseKey(*m_page, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(asSet(m_page->selectedItems()), (QSet<QGraphicsItem *>{first, second}));
    QVERIFY(selectionFrameOf(*m_page)->isVisible());
}

void tst_VqSceneSelection::deleteKey_data()
{
    QTest::addColumn<bool>("boardItem");
    QTest::newRow("board item, through its delegate") << true;
    QTest::newRow("other item, without undo step") << false;
}

// The key removes both kinds of item, and the page goes on owning them. Only the board item's
// removal adds an undo step and marks the page as modified.
void tst_VqSceneSelection::deleteKey()
{
    QFETCH(bool, boardItem);
    // The two branches have unrelated pointer types, so one is cast to the common base to give the
    // expression a type.
    QGraphicsItem *item = boardItem ? static_cast<QGraphicsItem *>(m_page->addPixmap(somePixmap(), nullptr))
                                    : plainItem();
    // addPixmap has already put the image on the page, so just the plain item still needs adding.
    if (!boardItem)
        m_page->addItem(item);
    item->setSelected(true);
    // Flag and step count are taken after the insertion, which changes both, so the checks below
    // see the effect of the key alone.
    m_page->setModified(false);
    const int commands = m_env->undoStack().count();

    releaseKey(*m_page, Qt::Key_Delete);
    QVERIFY(!item->scene());
    QVERIFY(m_page->ownsItem(item));
    QCOMPARE(m_env->undoStack().count(), commands + (boardItem ? 1 : 0));
    QCOMPARE(m_page->isModified(), boardItem);
}

void tst_VqSceneSelection::keyTakenByFocusItem_reachesNeitherSelectAllNorFrame()
{
    QList<QGraphicsItem *> images;
    for (int i = 0; i < 3; ++i)
        images.append(m_page->addPixmap(somePixmap(), nullptr, QPointF(20 * i, 0)));
    // Makes the frame while nothing is selected, so it starts hidden. The two selections below
    // don't change that, and a frame that is visible at the end would prove that the key got
    // through to the page.
    m_page->updateSelectionFrame();
    images.at(0)->setSelected(true);
    images.at(1)->setSelected(true);
    auto *editor = new KeyEater;
    m_page->addItem(editor);
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(m_page.get(), &activate);
    editor->setFocus();
    QCOMPARE(m_page->focusItem(), editor);

    releaseKey(*m_page, Qt::Key_A, Qt::ControlModifier);
    // Select all would have included this third image.
    QVERIFY(!images.at(2)->isSelected());
    QVERIFY(!selectionFrameOf(*m_page)->isVisible());
}

// One call empties both the selection and the frame; no separate update of the frame is needed.
void tst_VqSceneSelection::deselectAllItems_emptiesSelectionAndFrame()
{
    VqGraphicsPixmapItem *first = m_page->addPixmap(somePixmap(), nullptr);
    VqGraphicsPixmapItem *second = m_page->addPixmap(somePixmap(), nullptr, QPointF(30, 0));
    first->setSelected(true);
    second->setSelected(true);
    m_page->updateSelectionFrame();

    m_page->deselectAllItems();
    QVERIFY(m_page->selectedItems().isEmpty());
    QVERIFY(selectionFrameOf(*m_page)->enclosedItems().isEmpty());
    // A selected image is raised above the others; deselecting has to put it back to its own
    // value.
    QCOMPARE(first->zValue(), -999999.0);
}

// Unlike deselectAllItems, this changes the selection only. The frame goes on enclosing all three
// images until something updates it.
void tst_VqSceneSelection::deselectAllItemsExcept_leavesFrameAlone()
{
    QList<QGraphicsItem *> images;
    for (int i = 0; i < 3; ++i) {
        images.append(m_page->addPixmap(somePixmap(), nullptr, QPointF(20 * i, 0)));
        images.last()->setSelected(true);
    }
    m_page->updateSelectionFrame();

    m_page->deselectAllItemsExcept(images.at(1));
    QCOMPARE(m_page->selectedItems(), QList<QGraphicsItem *>{images.at(1)});
    QCOMPARE(selectionFrameOf(*m_page)->enclosedItems().size(), 3);
}

void tst_VqSceneSelection::clearSelectionFrame_emptiesFrameButKeepsSelection()
{
    m_page->clearSelectionFrame(); // no frame yet: nothing to empty, none made
    QVERIFY(!selectionFrameOf(*m_page));
    VqGraphicsPixmapItem *first = m_page->addPixmap(somePixmap(), nullptr);
    VqGraphicsPixmapItem *second = m_page->addPixmap(somePixmap(), nullptr, QPointF(30, 0));
    first->setSelected(true);
    second->setSelected(true);
    m_page->updateSelectionFrame();

    // The opposite case: the frame lets go of its items while they remain selected in the scene.
    m_page->clearSelectionFrame();
    QVERIFY(selectionFrameOf(*m_page)->enclosedItems().isEmpty());
    QCOMPARE(asSet(m_page->selectedItems()), (QSet<QGraphicsItem *>{first, second}));
}

// The items are nested as outer, inner, text. With the focus on the text, only inner has it as a
// direct child; outer is one level too far up, and the text doesn't count as its own child.
void tst_VqSceneSelection::hasTextItemWithFocus_looksAtDirectChildrenOnly()
{
    QGraphicsRectItem *outer = plainItem();
    QGraphicsRectItem *inner = plainItem();
    inner->setParentItem(outer);
    auto *text = new VqGraphicsTextItem(inner);
    m_page->addItem(outer);
    QEvent activate(QEvent::WindowActivate); // a scene gives focus only while active
    QCoreApplication::sendEvent(m_page.get(), &activate);
    QVERIFY(!VqGraphicsScene::hasTextItemWithFocus(inner));

    text->setFocus();
    QVERIFY(VqGraphicsScene::hasTextItemWithFocus(inner));
    QVERIFY(!VqGraphicsScene::hasTextItemWithFocus(outer));
    QVERIFY(!VqGraphicsScene::hasTextItemWithFocus(text));
}

// With nothing selected no message is shown at all.
void tst_VqSceneSelection::selectionChangedProcessing_showsBothZValues()
{
    VqGraphicsPixmapItem *image = m_page->addPixmap(somePixmap(), nullptr);
    m_page->selectionChangedProcessing();
    QVERIFY(m_env->context().lastMessage().isEmpty());

    image->setSelected(true);
    m_page->selectionChangedProcessing();
    // While selected, the image is stacked at 1000999 and remembers -999999 as its own value, the
    // one it returns to when deselected. The text is compared exactly, including the six decimals
    // and the missing space between the two parts.
    QCOMPARE(m_env->context().lastMessage(),
             QStringLiteral("ZValue is 1000999.000000own z value is -999999.000000"));
}

void tst_VqSceneSelection::setDocumentUpdated_stampsOnlyAnExistingDocument()
{
    // Without a document there is nothing to stamp, and the call has to pass quietly.
    m_page->setDocumentUpdated();

    const VqTemporaryDocument document;
    QVERIFY(document.isValid());
    // Declared after the document, so the page is released before it.
    const auto page = document.newPage();
    // One second of slack lets a stamp cut to whole seconds pass: at 12:00:05.700 such a stamp
    // would read 12:00:05, which is before now but after 12:00:04.700.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    page->setDocumentUpdated();
    const QDateTime stamp = VqTextUtils::parseUtcIsoDateTime(document.proxy()->metaData(updatedAtKey).toString());
    QVERIFY(stamp.isValid());
    QVERIFY(stamp >= before);
    QVERIFY(stamp <= QDateTime::currentDateTimeUtc());
    // The stamp belongs to the document, so the page's own flag stays clear.
    QVERIFY(!page->isModified());
}

// Ink that still has the colour meant for the present background changes with it, and back again
// later. Ink with any other colour keeps it. The cursor circles follow the background too.
void tst_VqSceneSelection::setBackground_darkRecolorsCursorsAndUntouchedInk()
{
    VqGraphicsPolygonItem *untouchedInk = addColouredInk(*m_page, Qt::black);
    VqGraphicsPolygonItem *recoloredInk = addColouredInk(*m_page, Qt::red);
    // Adding the ink marked the page as modified, so the flag is cleared to see whether the new
    // background sets it.
    m_page->setModified(false);

    m_page->setBackground(true, VqPageBackground::Crossed);
    QVERIFY(m_page->isDarkBackground());
    QCOMPARE(m_page->pageBackground(), VqPageBackground::Crossed);
    QCOMPARE(untouchedInk->color(), QColor(Qt::white));
    QCOMPARE(recoloredInk->color(), QColor(Qt::red));
    const QList<QGraphicsItem *> circles = itemsOfZLayer(*m_page, VqZLayer::ToolCursor);
    // The circles exist only if their preview settings were on when init made the page.
    QCOMPARE(circles.size(), 3);
    for (const QGraphicsItem *item : circles) {
        const auto *circle = static_cast<const QGraphicsEllipseItem *>(item);
        // White at about half opacity on a dark page; on a light one the same opacity is used with
        // black.
        QCOMPARE(circle->pen().color(), QColor(255, 255, 255, 127));
        QCOMPARE(circle->brush().color(), QColor(127, 127, 127, 80));
    }
    QVERIFY(!m_page->isModified());

    // The pattern stays the same and only the darkness changes, which is enough to turn the ink
    // and the circles back.
    m_page->setBackground(false, VqPageBackground::Crossed);
    QCOMPARE(untouchedInk->color(), QColor(Qt::black));
    QCOMPARE(static_cast<const QGraphicsEllipseItem *>(circles.first())->pen().color(), QColor(0, 0, 0, 127));
}

void tst_VqSceneSelection::setBackground_sameValuesChangeNothing()
{
    VqGraphicsPolygonItem *ink = addColouredInk(*m_page, Qt::green); // recoloured by the user
    m_page->setBackground(false, VqPageBackground::Plain);
    QVERIFY(!m_page->isDarkBackground());
    QCOMPARE(ink->color(), QColor(Qt::green));
}

void tst_VqSceneSelection::setBackgroundGridSize_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("expected");
    // The test sets 24 first, so 24 as the result means that the second size was refused. The
    // smallest size taken is 1.
    QTest::newRow("negative is ignored") << -5 << 24;
    QTest::newRow("zero is ignored") << 0 << 24;
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("forty") << 40 << 40;
}

void tst_VqSceneSelection::setBackgroundGridSize()
{
    QFETCH(int, size);
    QFETCH(int, expected);
    m_page->setBackgroundGridSize(24);
    m_page->setBackgroundGridSize(size);
    QCOMPARE(m_page->backgroundGridSize(), expected);
}

void tst_VqSceneSelection::newPage_createsCursorItems_data()
{
    QTest::addColumn<bool>("previewsOn");
    QTest::newRow("preview circles on") << true;
    QTest::newRow("preview circles off") << false;
}

void tst_VqSceneSelection::newPage_createsCursorItems()
{
    QFETCH(bool, previewsOn);
    VqSettings *settings = VqSettings::instance();
    const QList<VqSetting *> previewSettings{settings->boardShowEraserPreviewCircle,
                                             settings->boardShowMarkerPreviewCircle,
                                             settings->boardShowPenPreviewCircle};
    // The settings object is shared with the other tests. The guard resets it even when a failing
    // check leaves the function early.
    const auto restore = qScopeGuard([&previewSettings] {
        for (VqSetting *setting : previewSettings)
            setting->reset();
    });
    for (VqSetting *setting : previewSettings)
        setting->set(previewsOn);

    // The circles are made together with the page, so m_page, which init created before the
    // settings changed, can't be used here.
    const auto page = VqGraphicsScene::create(nullptr, true);
    const QList<QGraphicsItem *> circles = itemsOfZLayer(*page, VqZLayer::ToolCursor);
    QList<qreal> zValues;
    int solidOutlines = 0;
    for (const QGraphicsItem *item : circles) {
        const auto *circle = static_cast<const QGraphicsEllipseItem *>(item);
        zValues.append(circle->zValue());
        QCOMPARE(circle->data(VqItemDataKey::LayerKind).toInt(), int(VqItemLayer::Control));
        QVERIFY(!circle->isVisible());
        QCOMPARE(circle->pen().color(), QColor(0, 0, 0, 127));
        solidOutlines += circle->pen().style() == Qt::SolidLine ? 1 : 0;
    }
    // With the settings off there is no circle at all, not even a hidden one. With them on, the
    // values rise in the order in which the helper lists the items.
    const QList<qreal> expectedZValues = previewsOn ? QList<qreal>{1001001, 1001002, 1001003} : QList<qreal>();
    QCOMPARE(zValues, expectedZValues);
    QCOMPARE(solidOutlines, previewsOn ? 1 : 0); // the eraser's; the previews are dotted

    // The pointer doesn't depend on the preview settings: exactly one exists in both rows, above
    // the circles.
    const QList<QGraphicsItem *> pointers = itemsOfZLayer(*page, VqZLayer::Pointer);
    QCOMPARE(pointers.size(), 1);
    const auto *pointer = static_cast<const QGraphicsEllipseItem *>(pointers.first());
    QCOMPARE(pointer->zValue(), 1001101.0);
    QCOMPARE(pointer->data(VqItemDataKey::LayerKind).toInt(), int(VqItemLayer::Tool));
    QCOMPARE(pointer->rect().size(), QSizeF(20, 20));
    QCOMPARE(pointer->pen().style(), Qt::NoPen);
    QCOMPARE(pointer->brush().color(), QColor(255, 0, 0, 186));
    QVERIFY(!pointer->isVisible());

    // The cursor items are on the page from the start, yet they neither mark it as modified nor
    // count as content.
    QVERIFY(!page->isModified());
    QVERIFY(page->isEmpty());
}

void tst_VqSceneSelection::hideTool_hidesCirclesButNotPointer()
{
    const QList<QGraphicsItem *> circles = itemsOfZLayer(*m_page, VqZLayer::ToolCursor);
    QGraphicsItem *pointer = itemsOfZLayer(*m_page, VqZLayer::Pointer).first();
    // New cursor items are hidden, so they are all shown first; otherwise the checks would pass
    // without hideTool doing anything.
    const auto showAll = [&] {
        for (QGraphicsItem *item : circles + QList<QGraphicsItem *>{pointer})
            item->show();
    };

    showAll();
    m_page->hideTool();
    for (const QGraphicsItem *circle : circles)
        QVERIFY(!circle->isVisible());
    QVERIFY(pointer->isVisible());

    showAll();
    QEvent leave(QEvent::Leave);
    // The mouse leaving the page has to have the same effect as hideTool: the circles vanish and
    // the pointer stays.
    m_page->leaveEvent(&leave);
    for (const QGraphicsItem *circle : circles)
        QVERIFY(!circle->isVisible());
    QVERIFY(pointer->isVisible());
}

// Frames and cursors are scene items but no content, so only the image decides whether the page is
// empty.
void tst_VqSceneSelection::isEmpty_ignoresToolsAndControls()
{
    QVERIFY(m_page->isEmpty());
    m_page->updateSelectionFrame();
    QVERIFY(m_page->isEmpty());

    VqGraphicsPixmapItem *image = m_page->addPixmap(somePixmap(), nullptr);
    QVERIFY(!m_page->isEmpty());
    image->setSelected(true);
    // With one image selected, its delegate makes a frame that sits on the same page as a further
    // item.
    m_page->updateSelectionFrame();
    QVERIFY(image->delegate()->frame());
    QCOMPARE(image->delegate()->frame()->scene(), m_page.get());

    // The image leaves the page and the page counts as empty again. The removal is recorded as a
    // step, so the undo below brings the image back.
    image->delegate()->remove(true);
    QVERIFY(!image->scene());
    QVERIFY(m_page->isEmpty());
    m_env->undoStack().undo();
    QVERIFY(!m_page->isEmpty());
}

VQ_TEST_CLASS(tst_VqSceneSelection)
#include "tst_VqSceneSelection.moc"
