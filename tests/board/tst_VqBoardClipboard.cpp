// The board's clipboard: copies of items that outlive their page, stacking
// order kept on paste, and pasted addresses and words.
#include "board/VqRunningBoard.h"

#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "board/VqBoardController.h"

#include "scene/VqGraphicsItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsTextItem.h"
#include "scene/VqItemEnums.h"

#include "document/VqMimeDataGraphicsItem.h"

#include "web/VqDownloadManager.h"

#include <QClipboard>
#include <QGraphicsItem>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QTest>

#include <algorithm>
#include <memory>

namespace tst_VqBoardClipboardItems {
// Makes the item empty, then sets its words and its stacking value, so the caller's value replaces
// the one given on adding. Returns null if the page makes no item, which the tests check before
// use.
VqGraphicsTextItem *addText(VqGraphicsScene &page, const QString &text, const QPointF &pos, qreal storedZ)
{
    VqGraphicsTextItem *item = page.addTextHtml(QString(), pos);
    if (!item)
        return nullptr;
    item->setPlainText(text);
    VqGraphicsItem::assignZValue(item, storedZ);
    return item;
}

QList<VqGraphicsTextItem *> textItems(const VqGraphicsScene &page)
{
    QList<VqGraphicsTextItem *> found;
    // Ascending order lists the items from the bottom of the stack to the top.
    const QList<QGraphicsItem *> items = page.items(Qt::AscendingOrder);
    for (QGraphicsItem *item : items) {
        if (item->type() == VqItemType::Text)
            found.append(dynamic_cast<VqGraphicsTextItem *>(item));
    }
    return found;
}

// Gives null when the clipboard holds other content, when it has no items, or when the first item
// is not a QObject. The result still belongs to the clipboard's data.
QObject *firstClipboardItem()
{
    const auto *data = qobject_cast<const VqMimeDataGraphicsItem *>(QGuiApplication::clipboard()->mimeData());
    return data && !data->items().isEmpty() ? dynamic_cast<QObject *>(data->items().first()) : nullptr;
}
} // namespace tst_VqBoardClipboardItems

class tst_VqBoardClipboard final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void pasteKeepsTheStackingOrder_data();
    void pasteKeepsTheStackingOrder();
    void clipboardCopiesGoWhenItsContentIsReplaced_data();
    void clipboardCopiesGoWhenItsContentIsReplaced();
    void cutTakesItemsButNotInstruments();
    void pastedWebAddressIsDownloaded();
    void pastedWordReplacesSelectedTextOrMakesNewText_data();
    void pastedWordReplacesSelectedTextOrMakesNewText();

private:
    std::unique_ptr<VqRunningBoard> m_board;
};

void tst_VqBoardClipboard::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_board = std::make_unique<VqRunningBoard>();
    QVERIFY(m_board->isReady());
}

void tst_VqBoardClipboard::cleanup()
{
    // Empties the clipboard while the board still exists, so copies left by one test do not reach
    // the next.
    QGuiApplication::clipboard()->clear();
    m_board.reset();
    VqDownloadManager::instance()->cancelDownloads();
}

void tst_VqBoardClipboard::pasteKeepsTheStackingOrder_data()
{
    QTest::addColumn<bool>("leaveThePage");
    QTest::newRow("on the same page") << false;
    QTest::newRow("after the page was left") << true;
}

void tst_VqBoardClipboard::pasteKeepsTheStackingOrder()
{
    using namespace tst_VqBoardClipboardItems;
    QFETCH(bool, leaveThePage);
    VqBoardController &board = m_board->board();
    m_board->growTo(2);
    board.setActiveDocumentScene(0);
    QList<VqGraphicsTextItem *> originals;
    QPointF positionOfOne;
    {
        VqGraphicsScene &page = *board.activeScene();
        // The order of adding and selecting (5, 1, 3) differs on purpose from the stacking order
        // (1, 3, 5), so a paste that merely follows the selection would be noticed.
        const QList<QPair<QString, qreal>> items{{QStringLiteral("five"), 5}, {QStringLiteral("one"), 1},
                                                 {QStringLiteral("three"), 3}};
        for (int i = 0; i < items.size(); ++i) {
            VqGraphicsTextItem *item = addText(page, items.at(i).first, QPointF(100 * i, 0), items.at(i).second);
            QVERIFY(item);
            item->setSelected(true);
            originals.append(item);
        }
        // Index 1 is "one", the lowest item. Its position is saved as a value because the item
        // itself may be gone by the time of the comparison.
        positionOfOne = originals.at(1)->pos();
        board.copy();
    }
    if (leaveThePage) {
        board.setActiveDocumentScene(1);
        board.clearUndoStack();
        // Once the page is left and the undo stack is empty, the originals may have been deleted,
        // so their pointers are not kept.
        originals.clear();
    }

    board.processMimeData(QGuiApplication::clipboard()->mimeData(), QPointF());

    QList<VqGraphicsTextItem *> pasted = textItems(*board.activeScene());
    // On the same page six text items are found, and the three originals are taken out. On the
    // other page the list of originals is empty and nothing is removed.
    pasted.erase(std::remove_if(pasted.begin(), pasted.end(),
                                [&originals](VqGraphicsTextItem *item) { return originals.contains(item); }),
                 pasted.end());
    QCOMPARE(pasted.size(), 3);
    // Sorting by the z value makes the comparison test the values the pasted items were given.
    std::sort(pasted.begin(), pasted.end(),
              [](const VqGraphicsTextItem *a, const VqGraphicsTextItem *b) { return a->zValue() < b->zValue(); });
    QStringList stacking;
    for (const VqGraphicsTextItem *item : pasted)
        stacking.append(item->toPlainText());
    QCOMPARE(stacking, (QStringList{QStringLiteral("one"), QStringLiteral("three"), QStringLiteral("five")}));
    // The paste position is the origin, yet the copy is expected 20 to the right of and below its
    // original: from (100, 0), for instance, to (120, 20).
    QCOMPARE(pasted.first()->pos(), positionOfOne + QPointF(20, 20));
}

void tst_VqBoardClipboard::clipboardCopiesGoWhenItsContentIsReplaced_data()
{
    QTest::addColumn<bool>("boardCloses");
    QTest::newRow("other content copied") << false;
    // Copies of media items hold players: they must not outlive the application.
    QTest::newRow("the board closes") << true;
}

void tst_VqBoardClipboard::clipboardCopiesGoWhenItsContentIsReplaced()
{
    QFETCH(bool, boardCloses);
    using namespace tst_VqBoardClipboardItems;
    VqGraphicsScene &page = *m_board->board().activeScene();
    VqGraphicsTextItem *original = addText(page, QStringLiteral("kept"), QPointF(), 1);
    QVERIFY(original);
    original->setSelected(true);
    m_board->board().copy();
    // A QPointer turns null when its object is deleted, which lets the test see the end of a copy
    // it does not own.
    const QPointer<QObject> copy = firstClipboardItem();
    QVERIFY(copy);
    QVERIFY(copy != original);

    if (boardCloses) {
        // The clipboard is not touched here, so it is the teardown of the board that has to delete
        // the copy.
        m_board.reset();
        QVERIFY(copy.isNull());
        return;
    }
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));

    // No event loop runs in between, so the copy must be deleted at once; a deleteLater() would
    // come too late for this check.
    QVERIFY(copy.isNull());
    // Only the copy goes: the original is still the one text item on the page.
    QCOMPARE(textItems(page), QList<VqGraphicsTextItem *>{original});
}

void tst_VqBoardClipboard::cutTakesItemsButNotInstruments()
{
    using namespace tst_VqBoardClipboardItems;
    VqGraphicsScene &page = *m_board->board().activeScene();
    VqGraphicsTextItem *text = addText(page, QStringLiteral("cut me"), QPointF(), 1);
    QVERIFY(text);
    page.addRuler(QPointF(100, 100));
    // Selects the ruler along with the text, so cut() itself has to tell the two apart.
    for (QGraphicsItem *item : page.items())
        item->setSelected(true);

    m_board->board().cut();

    QVERIFY(textItems(page).isEmpty());
    const QList<QGraphicsItem *> left = page.items();
    // The ruler must remain on the page and also lose its selection.
    QVERIFY(std::any_of(left.cbegin(), left.cend(), [](const QGraphicsItem *item) {
        return item->type() == VqItemType::Ruler && !item->isSelected();
    }));
    const auto *data = qobject_cast<const VqMimeDataGraphicsItem *>(QGuiApplication::clipboard()->mimeData());
    QVERIFY(data);
    // One item, the text: the ruler was not copied to the clipboard either.
    QCOMPARE(data->items().size(), 1);
    // Pasting what was cut shows that the clipboard's copy does not depend on the item taken from
    // the page.
    m_board->board().processMimeData(data, QPointF());
    QCOMPARE(textItems(page).size(), 1);
    QCOMPARE(textItems(page).first()->toPlainText(), QStringLiteral("cut me"));
}

void tst_VqBoardClipboard::pastedWebAddressIsDownloaded()
{
    // A local object handed straight to the board. It must not be given to the clipboard, which
    // would take ownership of it.
    QMimeData data;
    data.setText(QStringLiteral("https://example.org/picture.png"));

    m_board->board().processMimeData(&data, QPointF(10, 10));

    const VqDownloadManager *downloads = VqDownloadManager::instance();
    // The download may have started or still be waiting, so both lists are searched. The test
    // needs no answer from the network.
    const QList<sDownloadFileDesc> queued = downloads->currentDownloads() + downloads->pendingDownloads();
    QVERIFY(std::any_of(queued.cbegin(), queued.cend(), [](const sDownloadFileDesc &download) {
        // The name is the last part of the address, and the position is the one given to the
        // paste, so the picture can be placed once it has arrived.
        return download.sourceUrl == QLatin1String("https://example.org/picture.png")
               && download.name == QLatin1String("picture.png") && download.pos == QPointF(10, 10);
    }));
}

void tst_VqBoardClipboard::pastedWordReplacesSelectedTextOrMakesNewText_data()
{
    QTest::addColumn<bool>("textSelected");
    QTest::newRow("a text item selected") << true;
    QTest::newRow("nothing selected") << false;
}

void tst_VqBoardClipboard::pastedWordReplacesSelectedTextOrMakesNewText()
{
    using namespace tst_VqBoardClipboardItems;
    QFETCH(bool, textSelected);
    VqGraphicsScene &page = *m_board->board().activeScene();
    VqGraphicsTextItem *existing = addText(page, QStringLiteral("before"), QPointF(), 1);
    QVERIFY(existing);
    existing->setSelected(textSelected);
    QMimeData data;
    data.setText(QStringLiteral("word"));

    m_board->board().processMimeData(&data, QPointF(200, 100));

    const QList<VqGraphicsTextItem *> texts = textItems(page);
    // With the item selected, its whole text is replaced and the page still has one item.
    // Otherwise "before" stays and a second item holds the word.
    QCOMPARE(texts.size(), textSelected ? 1 : 2);
    QCOMPARE(existing->toPlainText(), textSelected ? QStringLiteral("word") : QStringLiteral("before"));
    if (!textSelected) {
        // Picks whichever of the two is not the existing item, so the test does not depend on how
        // they are stacked.
        const VqGraphicsTextItem *added = texts.at(texts.at(0) == existing ? 1 : 0);
        QCOMPARE(added->toPlainText(), QStringLiteral("word"));
    }
}

VQ_TEST_CLASS(tst_VqBoardClipboard)
#include "tst_VqBoardClipboard.moc"
