// The text delegate: its tool-bar row, the size, colour and font commands, the
// alignment button and the editable switch.
#include "support/VqTestBoard.h"
#include "support/VqTestRunner.h"
#include "support/VqTestSettings.h"

#include "delegates/AlignTextButton.h"
#include "delegates/DelegateButton.h"
#include "delegates/VqGraphicsTextItemDelegate.h"

#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsTextItem.h"
#include "scene/VqItemEnums.h"

#include "foundation/VqSettings.h"

#include <QAction>
#include <QFontDialog>
#include <QListView>
#include <QMenu>
#include <QStringList>
#include <QStringListModel>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <memory>

namespace tst_VqTextItemDelegateHelpers {

const QString sans = QStringLiteral("Liberation Sans");
const QString serif = QStringLiteral("Liberation Serif");

QString span(const QString &family, const QString &size, const QString &color, const QString &text)
{
    // One arg() call with all four values fills the places in a single pass, so a percent sign in
    // the text can't be taken for a placeholder.
    return QStringLiteral("<span style=\"font-family:'%1'; font-size:%2; color:%3\">%4</span>")
        .arg(family, size, color, text);
}

/// Each fragment of the text as "family size colour", the size as "12pt" or "24px".
QStringList describeRuns(const QTextDocument &document)
{
    QStringList runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Neighbouring text of equal format forms one fragment. Two runs that get the same colour,
        // font and size therefore come back as a single entry, and an empty document yields an
        // empty list.
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            const QFont font = format.font();
            // Qt reports a point size of -1 for a font sized in pixels, which picks the pixel
            // form.
            const QString size = font.pointSize() > 0 ? QStringLiteral("%1pt").arg(font.pointSize())
                                                      : QStringLiteral("%1px").arg(font.pixelSize());
            runs.append(QStringLiteral("%1 %2 %3").arg(font.family(), size, format.foreground().color().name()));
        }
    }
    return runs;
}

QList<Qt::Alignment> blockAlignments(const QTextDocument &document)
{
    QList<Qt::Alignment> alignments;
    // One entry for each paragraph, with the vertical alignment flags masked out so that plain
    // horizontal values can be compared.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        alignments.append(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask);
    return alignments;
}

// The anchor may lie behind the position, which makes a selection running backwards. Equal values
// just place the cursor.
void select(VqGraphicsTextItem *item, int anchor, int position)
{
    QTextCursor cursor(item->document());
    // Without KeepAnchor, setPosition() moves the anchor along; the second call leaves it there
    // and so spans the selection.
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    item->setTextCursor(cursor);
}

} // namespace tst_VqTextItemDelegateHelpers

using namespace tst_VqTextItemDelegateHelpers;

// Each test works on one text item that is selected on the page, with its delegate's controls
// shown. Dialogs are answered in advance through the board's context, and menus through a handler,
// because both would block the test otherwise.
class tst_VqTextItemDelegate : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void sizeCommands_changeEachRun_data();
    void sizeCommands_changeEachRun();
    void largerOnEmptyText_changesTheFontAndRemembersTheOldSize();
    void backgroundChange_swapsBlackAndWhiteOnly();
    void alignment_cyclesOverParagraphsAndRestoresTheMixedText();
    void controlsWidth_spansTheFiveToolBarButtons();
    void editableEntry_switchesEditing();
    void deselection_dropsTheTextSelectionKeepingTheCursor();
    void colorPick_colorsTheSelection_data();
    void colorPick_colorsTheSelection();
    void fontPick_appliesAndStoresTheFont_data();
    void fontPick_appliesAndStoresTheFont();
    void fontDialog_offersTheKnownFamilies_data();
    void fontDialog_offersTheKnownFamilies();
    void fontDialog_listsOnlyOfferedFamilies();

private:
    /// A text item with html on the page, selected with its controls.
    VqGraphicsTextItem *addSelectedText(const QString &html);
    VqGraphicsTextItemDelegate *delegateOf(VqGraphicsTextItem *item) const;

    std::unique_ptr<VqTestBoard> m_board;
};

void tst_VqTextItemDelegate::init()
{
    QTest::failOnWarning(VqTestBoard::unexpectedWarning());
    m_board = std::make_unique<VqTestBoard>();
}

void tst_VqTextItemDelegate::cleanup()
{
    // Deselects while the page is still whole; deleting a selected item would signal a selection
    // change from a page being destroyed.
    m_board->page().clearSelection();
    m_board.reset();
}

VqGraphicsTextItem *tst_VqTextItemDelegate::addSelectedText(const QString &html)
{
    // The page takes ownership in addItem(). The text is set before the item is selected, so the
    // controls appear for the finished text.
    auto *item = new VqGraphicsTextItem;
    item->setHtml(html);
    m_board->page().addItem(item);
    m_board->select({item});
    return item;
}

VqGraphicsTextItemDelegate *tst_VqTextItemDelegate::delegateOf(VqGraphicsTextItem *item) const
{
    // Gives null when the item's delegate is of another class.
    return qobject_cast<VqGraphicsTextItemDelegate *>(item->delegate());
}

void tst_VqTextItemDelegate::sizeCommands_changeEachRun_data()
{
    QTest::addColumn<QString>("html");
    // Either the name of a method to invoke, or "scale " followed by the factor.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("runs");
    const QString twoRuns = span(sans, QStringLiteral("12pt"), QStringLiteral("#ff0000"), QStringLiteral("ab"))
                            + span(serif, QStringLiteral("30pt"), QStringLiteral("#0000ff"), QStringLiteral("cd"));
    const QString twelveAndFifteen =
        span(sans, QStringLiteral("12pt"), QStringLiteral("#ff0000"), QStringLiteral("ab"))
        + span(sans, QStringLiteral("15pt"), QStringLiteral("#ff0000"), QStringLiteral("cd"));
    // Each run grows by 5 from its own size, so 12 and 30 become 17 and 35 instead of taking on
    // one common size.
    QTest::newRow("larger: 12 and 30 points")
        << twoRuns << "increaseSize" << QStringList{sans + " 17pt #ff0000", serif + " 35pt #0000ff"};
    // 3 - 5 would be -2, so the size is held at 1.
    QTest::newRow("smaller: 3 points never below 1")
        << span(sans, QStringLiteral("3pt"), QStringLiteral("#ff0000"), QStringLiteral("abcd")) << "decreaseSize"
        << QStringList{sans + " 1pt #ff0000"};
    // 12 * 1.5 = 18, and 15 * 1.5 = 22.5 ends as 22.
    QTest::newRow("scaled by 1.5: 12 and 15 points")
        << twelveAndFifteen << "scale 1.5" << QStringList{sans + " 18pt #ff0000", sans + " 22pt #ff0000"};
    // Used as it stands, the factor would make 11.95 of 12, which cut to a whole number would
    // shrink the text at each such call.
    QTest::newRow("scaled by 0.996: rounded to 1, no change")
        << twelveAndFifteen << "scale 0.996" << QStringList{sans + " 12pt #ff0000", sans + " 15pt #ff0000"};
    // A size in pixels stays in pixels and grows by the same 5.
    QTest::newRow("larger: 24 pixels become 29 pixels")
        << span(sans, QStringLiteral("24px"), QStringLiteral("#ff0000"), QStringLiteral("abcd")) << "increaseSize"
        << QStringList{sans + " 29px #ff0000"};
}

void tst_VqTextItemDelegate::sizeCommands_changeEachRun()
{
    QFETCH(QString, html);
    QFETCH(QString, command);
    QFETCH(QStringList, runs);
    VqGraphicsTextItem *item = addSelectedText(html);
    // The whole text, selected backwards.
    select(item, 4, 0);

    // mid(6) skips "scale " and leaves the number. Other commands are invoked by name, and
    // invokeMethod() returns false for a name it doesn't find, so a misspelt row fails.
    if (command.startsWith(QLatin1String("scale ")))
        delegateOf(item)->scaleTextSize(command.mid(6).toDouble());
    else
        QVERIFY(QMetaObject::invokeMethod(delegateOf(item), command.toLatin1().constData()));

    QCOMPARE(describeRuns(*item->document()), runs);
    // The selection has to survive the change with its direction, anchor still behind position.
    QCOMPARE(item->textCursor().anchor(), 4);
    QCOMPARE(item->textCursor().position(), 0);
}

void tst_VqTextItemDelegate::largerOnEmptyText_changesTheFontAndRemembersTheOldSize()
{
    VqGraphicsTextItem *item = addSelectedText(QString());
    QFont font(sans);
    font.setPointSize(12);
    // An empty text has no fragments to resize, so the command has to work on the item's font.
    item->setFont(font);

    QVERIFY(QMetaObject::invokeMethod(delegateOf(item), "increaseSize"));

    QCOMPARE(item->font().pointSize(), 17);
    // The cursor's format decides how the next typed characters look, so it must grow from 12 to
    // 17 too.
    QCOMPARE(item->textCursor().charFormat().font().pointSize(), 17);
    // The settings receive the size from before the step, 12, not the new 17.
    QCOMPARE(VqTestSettings::store()->fontPointSize(), 12);
}

void tst_VqTextItemDelegate::backgroundChange_swapsBlackAndWhiteOnly()
{
    VqGraphicsTextItem *item =
        addSelectedText(span(sans, QStringLiteral("12pt"), QStringLiteral("#000000"), QStringLiteral("ab"))
                        + span(sans, QStringLiteral("12pt"), QStringLiteral("#ff0000"), QStringLiteral("cd")));
    // A bare cursor between "ab" and "cd", to show that the recolouring reaches the whole text
    // without a selection.
    select(item, 2, 2);

    // On a dark page black text turns white, while red is left as it is. Going back to a light
    // page reverses this.
    m_board->page().setBackground(true, VqPageBackground::Plain);
    QCOMPARE(describeRuns(*item->document()), (QStringList{sans + " 12pt #ffffff", sans + " 12pt #ff0000"}));
    // Recolouring must neither move the cursor nor leave a selection behind.
    QCOMPARE(item->textCursor().position(), 2);
    QVERIFY(!item->textCursor().hasSelection());

    m_board->page().setBackground(false, VqPageBackground::Plain);
    QCOMPARE(describeRuns(*item->document()), (QStringList{sans + " 12pt #000000", sans + " 12pt #ff0000"}));
}

void tst_VqTextItemDelegate::alignment_cyclesOverParagraphsAndRestoresTheMixedText()
{
    // Three paragraphs with three different alignments. The text starts at 0, "two" at 4 and
    // "three" at 8, since each paragraph break counts as one position.
    VqGraphicsTextItem *item = addSelectedText(QStringLiteral(
        "<p align=\"center\">one</p><p align=\"right\">two</p><p align=\"left\">three</p>"));
    VqGraphicsTextItemDelegate *delegate = delegateOf(item);
    // From inside the first paragraph into the third, backwards.
    select(item, 10, 1);
    // Brings the button up to date with the selection just set. It spans centred, right-aligned
    // and left-aligned text, hence Mixed.
    delegate->updateAlignmentButtonState();
    AlignTextButton *button = delegate->alignButton();
    QCOMPARE(button->kind(), int(AlignTextButton::Mixed));
    // Taken before the first click, as the text that the fourth click has to restore.
    const QString mixedHtml = item->document()->toHtml();

    // The clicks go from Mixed over left, centre and right back to Mixed.
    const QList<Qt::Alignment> expected = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    const QList<int> kinds = {AlignTextButton::Left, AlignTextButton::Center, AlignTextButton::Right};
    for (int click = 0; click < 3; ++click) {
        m_board->clickButton(button);
        QCOMPARE(button->kind(), kinds.at(click));
        // Alignment belongs to whole paragraphs, so the first and third change completely although
        // the selection covers just part of each.
        QCOMPARE(blockAlignments(*item->document()), QList<Qt::Alignment>(3, expected.at(click)));
    }

    m_board->clickButton(button);
    QCOMPARE(button->kind(), int(AlignTextButton::Mixed));
    // Comparing the HTML shows that every paragraph got its own alignment back and nothing else
    // changed.
    QCOMPARE(item->document()->toHtml(), mixedHtml);
    QCOMPARE(item->textCursor().selectionStart(), 1);
    QCOMPARE(item->textCursor().selectionEnd(), 10);
}

void tst_VqTextItemDelegate::controlsWidth_spansTheFiveToolBarButtons()
{
    VqGraphicsTextItem *item = addSelectedText(QStringLiteral("text"));
    VqGraphicsTextItemDelegate *delegate = delegateOf(item);

    // Picks the tool-bar buttons out by their section. The order in buttons() has to run from left
    // to right, as the width is taken from the first and the last.
    QList<const DelegateButton *> row;
    for (const DelegateButton *button : delegate->buttons()) {
        if (button->section() == Qt::TitleBarArea)
            row.append(button);
    }
    QCOMPARE(row.size(), 5);
    const qreal left = row.first()->pos().x();
    const qreal right = row.last()->pos().x() + row.last()->boundingRect().width();
    // From the left edge of the first button to the right edge of the last, gaps included.
    QCOMPARE(delegate->controlsWidth(), right - left);
    // The text is kept at least as wide as the row above it, so the buttons don't stick out.
    QVERIFY(item->textWidth() >= delegate->controlsWidth());

    // A second call makes no second row.
    delegate->createControls();
    // The five tool-bar buttons and five others; a second row would raise the count.
    QCOMPARE(delegate->buttons().size(), 10);
}

void tst_VqTextItemDelegate::editableEntry_switchesEditing()
{
    VqGraphicsTextItem *item = addSelectedText(QStringLiteral("some text"));
    select(item, 2, 6);
    QAction *editable = nullptr;
    // The handler runs while the menu blocks inside clickButton(). It notes the entry and closes
    // the menu, so that the click returns; the entry is triggered afterwards.
    m_board->whenMenuOpens([&editable](QMenu *menu) {
        const QList<QAction *> actions = menu->actions();
        for (QAction *action : actions) {
            if (action->text() == QLatin1String("Editable"))
                editable = action;
        }
        menu->close();
    });
    // Button 2 opens the menu.
    m_board->clickButton(item->delegate()->buttons().at(2));
    QVERIFY(editable);
    QVERIFY(editable->isChecked());

    editable->trigger();
    // Switching editing off changes the stored flag and the interaction flags together, and resets
    // the cursor to the start without a selection.
    QVERIFY(!item->data(VqItemDataKey::Editable).toBool());
    QCOMPARE(item->textInteractionFlags(), Qt::NoTextInteraction);
    QCOMPARE(item->textCursor().position(), 0);
    QVERIFY(!item->textCursor().hasSelection());

    // The same entry toggles back.
    editable->trigger();
    QVERIFY(item->data(VqItemDataKey::Editable).toBool());
    QCOMPARE(item->textInteractionFlags(), Qt::TextEditorInteraction);
}

void tst_VqTextItemDelegate::deselection_dropsTheTextSelectionKeepingTheCursor()
{
    VqGraphicsTextItem *item = addSelectedText(QStringLiteral("some text"));
    select(item, 2, 6);

    m_board->page().clearSelection();

    QVERIFY(!item->isSelected());
    QVERIFY(!item->textCursor().hasSelection());
    // The cursor stays at 6, the moving end of the dropped selection.
    QCOMPARE(item->textCursor().position(), 6);
}

void tst_VqTextItemDelegate::colorPick_colorsTheSelection_data()
{
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");
    QTest::addColumn<QVariant>("answer");
    QTest::addColumn<QStringList>("runs");
    QTest::addColumn<bool>("defaultChanged");
    const QColor green(0, 128, 0);
    // Colouring two of four characters splits the text into two runs and leaves the item's default
    // colour alone.
    QTest::newRow("part of the text") << 0 << 2 << QVariant(green)
                                      << QStringList{sans + " 12pt #008000", sans + " 12pt #ff0000"} << false;
    // Selected backwards from 4 to 0, the whole text becomes one green run, and now the default
    // colour follows.
    QTest::newRow("the whole text") << 4 << 0 << QVariant(green) << QStringList{sans + " 12pt #008000"} << true;
    // An empty QVariant stands for a cancelled dialog. The whole text is selected here, so a
    // default colour changed by mistake would show.
    QTest::newRow("cancelled") << 0 << 4 << QVariant() << QStringList{sans + " 12pt #ff0000"} << false;
}

void tst_VqTextItemDelegate::colorPick_colorsTheSelection()
{
    QFETCH(int, anchor);
    QFETCH(int, position);
    QFETCH(QVariant, answer);
    QFETCH(QStringList, runs);
    QFETCH(bool, defaultChanged);
    VqGraphicsTextItem *item =
        addSelectedText(span(sans, QStringLiteral("12pt"), QStringLiteral("#ff0000"), QStringLiteral("abcd")));
    // Blue is neither the text's red nor the picked green, so the source of the final default
    // colour is clear.
    item->setDefaultTextColor(Qt::blue);
    // A static member outlives the item and the board; it is kept here and put back at the end for
    // the tests that follow.
    const QColor lastUsedBefore = VqGraphicsTextItem::lastUsedTextColor;
    select(item, anchor, position);
    VqTestPageContext &answers = m_board->context();
    // The answer must be ready before the click, which asks for the colour at once. Button 6 is
    // the colour button.
    answers.setDialogAnswer(answer);

    m_board->clickButton(item->delegate()->buttons().at(6));

    QCOMPARE(answers.askedDialogs().size(), 1);
    QCOMPARE(answers.askedDialogs().first().title, QStringLiteral("Text Color"));
    QCOMPARE(describeRuns(*item->document()), runs);
    const QColor expectedDefault = defaultChanged ? answer.value<QColor>() : QColor(Qt::blue);
    QCOMPARE(item->defaultTextColor(), expectedDefault);
    // The last used colour changes along with the default colour, so picking a colour for part of
    // the text leaves both alone.
    QCOMPARE(VqGraphicsTextItem::lastUsedTextColor, defaultChanged ? expectedDefault : lastUsedBefore);
    VqGraphicsTextItem::lastUsedTextColor = lastUsedBefore;
}

void tst_VqTextItemDelegate::fontPick_appliesAndStoresTheFont_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::newRow("accepted") << true;
    QTest::newRow("cancelled") << false;
}

void tst_VqTextItemDelegate::fontPick_appliesAndStoresTheFont()
{
    QFETCH(bool, accepted);
    VqGraphicsTextItem *item =
        addSelectedText(span(serif, QStringLiteral("12pt"), QStringLiteral("#ff0000"), QStringLiteral("abcd")));
    select(item, 0, 4);
    VqSettings *settings = VqTestSettings::store();
    // Stored size 20, text size 12 and chosen size 26 all differ, so each check below shows where
    // its value came from.
    settings->setFontPointSize(20);
    settings->setFontFamily(serif);
    settings->setBoldFont(false);
    QFont chosen(sans);
    chosen.setPointSize(26);
    chosen.setBold(true);
    VqTestPageContext &answers = m_board->context();
    // The font itself stands for an accepted dialog, false for a cancelled one.
    answers.setDialogAnswer(accepted ? QVariant(chosen) : QVariant(false));

    // Button 5 is the font button.
    m_board->clickButton(item->delegate()->buttons().at(5));

    QCOMPARE(answers.askedDialogs().size(), 1);
    QCOMPARE(answers.askedDialogs().first().kind, VqTestPageContext::DialogKind::Font);
    // An accepted font replaces family and size, but the text keeps its red.
    const QStringList runs{accepted ? sans + " 26pt #ff0000" : serif + " 12pt #ff0000"};
    QCOMPARE(describeRuns(*item->document()), runs);
    // The settings take over the chosen font when it is accepted and keep their old values
    // otherwise.
    QCOMPARE(settings->fontPointSize(), accepted ? 26 : 20);
    QCOMPARE(settings->fontFamily() == sans, accepted);
    QCOMPARE(settings->isBoldFont(), accepted);
}

void tst_VqTextItemDelegate::fontDialog_offersTheKnownFamilies_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QStringList>("customFamilies");
    QTest::addColumn<bool>("offered");
    const QStringList noCustom;
    const QStringList custom{QStringLiteral("Andika"), QStringLiteral("Cal")};
    QTest::newRow("Liberation Sans") << sans << noCustom << true;
    // Built-in names match as prefixes regardless of case, so "Arial Narrow" and "verdana pro"
    // both pass.
    QTest::newRow("Arial Narrow, by its prefix") << QStringLiteral("Arial Narrow") << noCustom << true;
    QTest::newRow("prefix without regard to case") << QStringLiteral("verdana pro") << noCustom << true;
    QTest::newRow("Calibri") << QStringLiteral("Calibri") << noCustom << false;
    QTest::newRow("DejaVu Sans") << QStringLiteral("DejaVu Sans") << noCustom << false;
    QTest::newRow("a custom family") << QStringLiteral("Andika") << custom << true;
    // Custom names are prefixes as well: "Cal" lets "Calibri" through, which is refused without
    // it.
    QTest::newRow("Calibri behind a custom family's name") << QStringLiteral("Calibri") << custom << true;
    // Custom names do respect case, unlike the built-in ones: "andika" doesn't match "Andika".
    QTest::newRow("a custom family in another case") << QStringLiteral("andika") << custom << false;
    QTest::newRow("DejaVu Sans beside custom families") << QStringLiteral("DejaVu Sans") << custom << false;
}

void tst_VqTextItemDelegate::fontDialog_offersTheKnownFamilies()
{
    QFETCH(QString, family);
    QFETCH(QStringList, customFamilies);
    QFETCH(bool, offered);
    QCOMPARE(VqGraphicsTextItemDelegate::isOfferedFontFamily(family, customFamilies), offered);
}

void tst_VqTextItemDelegate::fontDialog_listsOnlyOfferedFamilies()
{
    VqGraphicsTextItem *item = addSelectedText(QStringLiteral("x"));
    QFontDialog dialog;
    // A native dialog would have no Qt list views to search below.
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    delegateOf(item)->customizeFontDialog(&dialog);
    QListView *familyList = nullptr;
    const QList<QListView *> lists = dialog.findChildren<QListView *>();
    // The dialog holds several lists, and the family list is the leftmost.
    for (QListView *list : lists) {
        if (!familyList || list->pos().x() < familyList->pos().x())
            familyList = list;
    }
    QVERIFY(familyList);
    const QStringList listed = qobject_cast<QStringListModel *>(familyList->model())->stringList();
    const QStringList customFamilies = m_board->context().customFontList();
    // Needs Liberation Sans installed. It also keeps the loop below from passing on an empty list.
    QVERIFY(listed.contains(sans));
    // The list is checked against the same rule the data rows above test, and a failure prints the
    // family's name.
    for (const QString &name : listed)
        QVERIFY2(VqGraphicsTextItemDelegate::isOfferedFontFamily(name, customFamilies), qPrintable(name));
}

VQ_TEST_CLASS(tst_VqTextItemDelegate)
#include "tst_VqTextItemDelegate.moc"
