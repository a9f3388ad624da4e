// The board controller's duplicateItem.
#include "board/VqShellTestBoard.h"
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"

#include "scene/VqGraphicsGroupContainerItem.h"
#include "delegates/VqGraphicsMediaItem.h"
#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsSvgItem.h"
#include "scene/VqGraphicsTextItem.h"
#include "scene/VqItemEnums.h"
#include "scene/VqItemFiles.h"

#include "board/VqBoardController.h"

#include "app/VqApplicationController.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
// Content for the SVG sources, 60 by 40 like the pictures that addSource() makes. It is handed
// over as bytes, so no SVG file has to exist beforehand.
const QByteArray svgImage = QByteArrayLiteral(
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60\" height=\"40\" viewBox=\"0 0 60 40\">"
    "<rect width=\"60\" height=\"40\" fill=\"#2080c0\"/></svg>");

/// The image files a picture, an SVG image or a group's members keep in folder.
QStringList imageFilesOf(const QGraphicsItem *item, const QString &folder)
{
    // A group contributes no file of its own; the call descends into its children and joins their
    // lists, so nested groups would work too.
    if (item->type() == VqItemType::GroupContainer) {
        QStringList files;
        const QList<QGraphicsItem *> members = item->childItems();
        for (const QGraphicsItem *member : members)
            files += imageFilesOf(member, folder);
        return files;
    }
    // The item must be a board item, because the cast result is used unchecked. Everything that is
    // not SVG is taken to be stored as PNG, so text items do not belong here.
    const auto *boardItem = dynamic_cast<const VqItem *>(item);
    const QString extension = item->type() == VqItemType::Svg ? QStringLiteral("svg") : QStringLiteral("png");
    // The path is built from the item's uuid. That is why a copy with its own uuid also has its
    // own file, and why the list can be compared before and after a deletion.
    return {VqItemFiles::imageFilePath(folder, boardItem->uuid(), extension)};
}

// True for an empty list, as std::all_of is, so the result says something only when the item does
// keep images.
bool allExist(const QStringList &files)
{
    return std::all_of(files.cbegin(), files.cend(), [](const QString &file) { return QFileInfo::exists(file); });
}

// Not the negation of allExist(): with one of two files left, both functions return false.
bool noneExists(const QStringList &files)
{
    return std::none_of(files.cbegin(), files.cend(), [](const QString &file) { return QFileInfo::exists(file); });
}

// VqItem does not derive from QGraphicsItem, so the cast goes across the concrete object's bases
// and needs dynamic_cast. A null pointer gives null, which lets the tests check the converted
// result of duplicateItem() directly.
QGraphicsItem *asItem(VqItem *item)
{
    return dynamic_cast<QGraphicsItem *>(item);
}

VqItem *asBoardItem(QGraphicsItem *item)
{
    return dynamic_cast<VqItem *>(item);
}
} // namespace

// Calls duplicateItem() on a real board controller and compares the copy with its source:
// identity, place, stored files and undo steps. A fresh temporary document folder and shell are
// built for each test or data row. addSource() supplies the item, and imageFilesOf() works out
// which files on disk belong to it.
class tst_VqDuplicateItem : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void copy_besideSourceWithOwnIdentity_data();
    void copy_besideSourceWithOwnIdentity();
    void copyOfNamedContent_arrivesAsThatContent_data();
    void copyOfNamedContent_arrivesAsThatContent();
    void groupCopy_holdsCopiesOfTheMembers();
    void deletingCopyForGood_keepsSourceFiles_data();
    void deletingCopyForGood_keepsSourceFiles();
    void toolCopy_joinsThePageTools();
    void nothingToCopy_givesNull_data();
    void nothingToCopy_givesNull();
    void imageNotStored_givesNullAndNoUndoStep();

private:
    /// A new item of kind ("picture", "SVG image", "group", "text") on the page,
    /// placed away from the origin, turned and scaled.
    QGraphicsItem *addSource(const QString &kind);
    QString folder() const;

    // Holds the document's files. It is declared before the shell that is given its path, and
    // outlives it in cleanup() as well.
    std::unique_ptr<QTemporaryDir> m_documentFolder;
    std::unique_ptr<VqShellTestBoard> m_shell;
    VqTestBoard *m_board = nullptr; // the shell's
};

// The folder has to be there before the shell, which takes its path as the document folder. The
// board pointer is then borrowed from the shell.
void tst_VqDuplicateItem::init()
{
    QTest::failOnWarning(VqTestBoard::unexpectedWarning());
    m_documentFolder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_documentFolder->isValid());
    m_shell = std::make_unique<VqShellTestBoard>(m_documentFolder->path());
    m_board = &m_shell->testBoard();
}

void tst_VqDuplicateItem::cleanup()
{
    // A page deleting a selected item signals a selection change, which the
    // board would answer on the half-destroyed page.
    m_board->page().clearSelection();
    // The board belongs to the shell, so the borrowed pointer is cleared first. The folder goes
    // last, since QTemporaryDir deletes its directory when destroyed and the shell's document
    // lives there.
    m_board = nullptr;
    m_shell.reset();
    m_documentFolder.reset();
}

QString tst_VqDuplicateItem::folder() const
{
    return m_documentFolder->path();
}

// The kind must be one of the four names below, because the item is used after the branches
// without a null check.
QGraphicsItem *tst_VqDuplicateItem::addSource(const QString &kind)
{
    VqGraphicsScene &page = m_board->page();
    QGraphicsItem *item = nullptr;
    if (kind == QLatin1String("picture")) {
        item = m_board->addPicture(QSize(60, 40), QPointF(-100, 50));
    } else if (kind == QLatin1String("SVG image")) {
        item = page.addSvg(QUrl(), QPointF(-100, 50), svgImage);
    } else if (kind == QLatin1String("text")) {
        item = page.addTextWithFont(QStringLiteral("Copy me"), QPointF(-100, 50), 12, QString(), false, false);
    } else if (kind == QLatin1String("group")) {
        // The two members lie apart and differ in type, so a group copy has to reproduce both
        // positions and both kinds of image file.
        item = page.createGroup({m_board->addPicture(QSize(60, 40), QPointF(-100, 50)),
                                 page.addSvg(QUrl(), QPointF(30, -20), svgImage)});
    }
    // Turning and scaling make the transform differ from the identity, so a copy that dropped it
    // would fail the comparison.
    item->setTransform(QTransform().rotate(30).scale(1.5, 1.5));
    return item;
}

void tst_VqDuplicateItem::copy_besideSourceWithOwnIdentity_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("picture") << QStringLiteral("picture");
    QTest::newRow("SVG image") << QStringLiteral("SVG image");
    QTest::newRow("text") << QStringLiteral("text");
    QTest::newRow("group") << QStringLiteral("group");
}

void tst_VqDuplicateItem::copy_besideSourceWithOwnIdentity()
{
    QFETCH(QString, kind);
    QGraphicsItem *source = addSource(kind);
    // Locked before copying, to show that the lock is carried over and does not prevent
    // duplication.
    source->setData(VqItemDataKey::Locked, true);
    // With the source selected beforehand, the later check proves that the selection moves from
    // the source to the copy.
    m_board->select({source});
    const qreal storedZ = source->data(VqItemDataKey::StoredZValue).toReal();
    // The stack already holds what adding the source recorded, so the tests compare against this
    // count and not against zero.
    const int steps = m_board->undoStack().count();

    VqItem *copy = m_shell->board().duplicateItem(asBoardItem(source));

    QVERIFY(copy);
    QGraphicsItem *copyItem = asItem(copy);
    QCOMPARE(copyItem->scene(), &m_board->page());
    QCOMPARE(copyItem->type(), source->type());
    QVERIFY(copy->uuid() != asBoardItem(source)->uuid());
    // The uuid is kept both in the item's data and behind uuid(). The two must agree, or lookups
    // through the data would find the wrong item.
    QCOMPARE(VqGraphicsItem::uuidFromData(copyItem), copy->uuid());
    QCOMPARE(copyItem->pos(), source->pos() + QPointF(20, 20));
    QCOMPARE(copyItem->transform(), source->transform());
    // The copy shares its source's stored z value instead of being given a new one.
    QCOMPARE(copyItem->data(VqItemDataKey::StoredZValue).toReal(), storedZ);
    QVERIFY(VqGraphicsItem::isLocked(copyItem));
    QCOMPARE(m_board->page().selectedItems(), QList<QGraphicsItem *>{copyItem});
    QCOMPARE(m_board->undoStack().count(), steps + 1);

    m_board->undoStack().undo();
    // Undo takes the copy off the page without deleting it, so the pointer may still be read here.
    QCOMPARE(copyItem->scene(), nullptr);
    QCOMPARE(source->scene(), &m_board->page());
}

void tst_VqDuplicateItem::copyOfNamedContent_arrivesAsThatContent_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("sourceFile");
    QTest::newRow("PNG picture") << QStringLiteral("picture") << QStringLiteral("dropped.png");
    // The name ends in .gif although the content is a picture made by the test. The copy must not
    // depend on writing the format that the name suggests.
    QTest::newRow("GIF picture, which Qt cannot write") << QStringLiteral("picture") << QStringLiteral("gone.gif");
    QTest::newRow("SVG image") << QStringLiteral("SVG image") << QStringLiteral("drawing.svg");
}

void tst_VqDuplicateItem::copyOfNamedContent_arrivesAsThatContent()
{
    QFETCH(QString, kind);
    QFETCH(QString, sourceFile);
    QGraphicsItem *source = addSource(kind);
    // The source file itself is not needed: the copy is made of the item's content.
    const QUrl sourceUrl = QUrl::fromLocalFile(folder() + QStringLiteral("/elsewhere/") + sourceFile);
    asBoardItem(source)->setSourceUrl(sourceUrl);
    // Taken after the source is added, so that the difference counts the duplication alone.
    const int steps = m_board->undoStack().count();

    QGraphicsItem *copy = asItem(m_shell->board().duplicateItem(asBoardItem(source)));

    QVERIFY(copy);
    QCOMPARE(copy->type(), source->type());
    // The copy keeps the source's URL although it has a new uuid: the URL tells where the content
    // came from, not which item it is.
    QCOMPARE(asBoardItem(copy)->sourceUrl(), sourceUrl);
    QVERIFY(asBoardItem(copy)->uuid() != asBoardItem(source)->uuid());
    QCOMPARE(copy->boundingRect(), source->boundingRect());
    QCOMPARE(copy->pos(), source->pos() + QPointF(20, 20));
    QCOMPARE(copy->transform(), source->transform());
    // The paths come from the copy's own uuid, so this proves that the copy stored its image and
    // does not share the source's file.
    QVERIFY(allExist(imageFilesOf(copy, folder())));
    QCOMPARE(m_board->page().selectedItems(), QList<QGraphicsItem *>{copy});
    QCOMPARE(m_board->undoStack().count(), steps + 1);
}

void tst_VqDuplicateItem::groupCopy_holdsCopiesOfTheMembers()
{
    QGraphicsItem *source = addSource(QStringLiteral("group"));
    // Moves the group after its members were placed, so their scene positions depend on the
    // group's position as well as on its transform.
    source->setPos(30, -10);

    QGraphicsItem *copy = asItem(m_shell->board().duplicateItem(asBoardItem(source)));

    QVERIFY(copy);
    const QList<QGraphicsItem *> members = source->childItems();
    const QList<QGraphicsItem *> copies = copy->childItems();
    // Checked before the loop, which reads both lists by the same index and relies on the copies
    // having the members' order.
    QCOMPARE(copies.size(), members.size());
    for (int i = 0; i < members.size(); ++i) {
        QCOMPARE(copies.at(i)->type(), members.at(i)->type());
        QVERIFY(asBoardItem(copies.at(i))->uuid() != asBoardItem(members.at(i))->uuid());
        // Scene rectangles are compared because member positions are relative to the group. The
        // group's own position is not affected by its rotation or scale, so moving it by 20, 20
        // shifts each member by exactly that in the scene.
        const QRectF moved = members.at(i)->sceneBoundingRect().translated(20, 20);
        const QRectF placed = copies.at(i)->sceneBoundingRect();
        // The tolerance absorbs floating-point rounding from the rotated and scaled mapping.
        QVERIFY2(qAbs(placed.left() - moved.left()) < 1e-6 && qAbs(placed.top() - moved.top()) < 1e-6
                     && qAbs(placed.width() - moved.width()) < 1e-6,
                 qPrintable(QStringLiteral("member %1 is not 20 right of and below its source").arg(i)));
        // A member that could be selected by itself could be picked out of the group, so the
        // copies must have this flag off like members of a group.
        QVERIFY(!copies.at(i)->flags().testFlag(QGraphicsItem::ItemIsSelectable));
    }
    QVERIFY(allExist(imageFilesOf(copy, folder())));
}

void tst_VqDuplicateItem::deletingCopyForGood_keepsSourceFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("picture") << QStringLiteral("picture");
    QTest::newRow("SVG image") << QStringLiteral("SVG image");
    QTest::newRow("group") << QStringLiteral("group");
}

void tst_VqDuplicateItem::deletingCopyForGood_keepsSourceFiles()
{
    QFETCH(QString, kind);
    QGraphicsItem *source = addSource(kind);
    const QStringList sourceFiles = imageFilesOf(source, folder());
    QVERIFY(allExist(sourceFiles));
    QGraphicsItem *copy = asItem(m_shell->board().duplicateItem(asBoardItem(source)));
    QVERIFY(copy);
    // Collected while the copy still exists, since the paths need its uuid and its children.
    const QStringList copyFiles = imageFilesOf(copy, folder());
    QVERIFY(allExist(copyFiles));

    // Taking the copy off the page first leaves it without a scene; deleteItem() then destroys it
    // together with its files. The pointer must not be used after that.
    m_board->page().removeItem(copy);
    QVERIFY(m_board->page().deleteItem(copy));

    QVERIFY(noneExists(copyFiles));
    // The source's files survive because the copy had files under its own uuids.
    QVERIFY(allExist(sourceFiles));
}

void tst_VqDuplicateItem::toolCopy_joinsThePageTools()
{
    VqGraphicsScene &page = m_board->page();
    page.addRuler(QPointF(0, 0));
    const QList<QGraphicsItem *> items = page.items();
    // The ruler is looked up by type among the page's items, as the test takes no pointer from
    // addRuler().
    const auto ruler = std::find_if(items.cbegin(), items.cend(),
                                    [](const QGraphicsItem *item) { return item->type() == VqItemType::Ruler; });
    QVERIFY(ruler != items.cend());
    // Cleared after the ruler is added, so a modified page at the end could come only from the
    // duplication.
    page.setModified(false);
    const int steps = m_board->undoStack().count();

    QGraphicsItem *copy = asItem(m_shell->board().duplicateItem(asBoardItem(*ruler)));

    QVERIFY(copy);
    QVERIFY(copy != *ruler);
    QVERIFY(page.isToolItem(copy));
    // A copied tool gets an undo step but does not mark the page as modified, unlike what one
    // might expect from the step count.
    QVERIFY(!page.isModified());
    QCOMPARE(copy->pos(), (*ruler)->pos() + QPointF(20, 20));
    QCOMPARE(m_board->undoStack().count(), steps + 1);
}

void tst_VqDuplicateItem::nothingToCopy_givesNull_data()
{
    QTest::addColumn<QString>("source");
    // The text chooses the setup in the test: empty passes null, "audio" makes a media item, and
    // other text makes a picture and takes the active page away.
    QTest::newRow("no item") << QString();
    QTest::newRow("a media item") << QStringLiteral("audio");
    QTest::newRow("no page shown") << QStringLiteral("picture, no active page");
}

void tst_VqDuplicateItem::nothingToCopy_givesNull()
{
    QFETCH(QString, source);
    VqGraphicsScene &page = m_board->page();
    QGraphicsItem *item = nullptr;
    if (source == QLatin1String("audio")) {
        // The test writes no such audio file; the item is needed for its type, not for playing.
        item = VqGraphicsMediaItem::createMediaItem(QUrl::fromLocalFile(folder() + QStringLiteral("/audios/a.wav")),
                                                    nullptr);
        page.addItem(item);
    } else if (!source.isEmpty()) {
        item = m_board->addPicture(QSize(60, 40), QPointF(0, 0));
        // The picture stays on its page, but the board has no active scene to put a copy on.
        m_shell->board().setActiveScene(nullptr);
    }
    // Counted after the setup, so the source itself is not mistaken for a leftover copy.
    const int itemCount = page.items().size();
    const int steps = m_board->undoStack().count();

    QCOMPARE(m_shell->board().duplicateItem(item ? asBoardItem(item) : nullptr), nullptr);

    QCOMPARE(page.items().size(), itemCount);
    QCOMPARE(m_board->undoStack().count(), steps);
}

void tst_VqDuplicateItem::imageNotStored_givesNullAndNoUndoStep()
{
    // Added while the images folder still works; the folder is spoiled afterwards so that just the
    // copy's image fails to be stored.
    VqGraphicsPixmapItem *source = m_board->addPicture(QSize(60, 40), QPointF(0, 0));
    // A file where the images folder belongs: no image can be stored any more.
    const QString images = VqItemFiles::imagesFolder(folder());
    QVERIFY(QDir(images).removeRecursively());
    // A plain file now has the folder's name, so the folder cannot be created again. This blocks
    // storing without relying on access rights.
    QVERIFY(VqTestFiles::writeFile(images));
    const int itemCount = m_board->page().items().size();
    const int steps = m_board->undoStack().count();
    // Announced before the call because init() turns unexpected warnings into failures. QTest also
    // fails the test if this message does not arrive, so the warning is required and not just
    // tolerated.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^cannot store the image of the page in ")));

    QCOMPARE(m_shell->board().duplicateItem(source), nullptr);

    // No half-made copy may remain: the item count, the undo stack and the null result have to
    // agree.
    QCOMPARE(m_board->page().items().size(), itemCount);
    QCOMPARE(m_board->undoStack().count(), steps);
    // The failure also reaches the user as a message, separate from the logged warning.
    QCOMPARE(m_shell->applicationController().lastMessage(),
             QStringLiteral("Could not store the image in the document"));
}

VQ_TEST_CLASS(tst_VqDuplicateItem)
#include "tst_VqDuplicateItem.moc"
