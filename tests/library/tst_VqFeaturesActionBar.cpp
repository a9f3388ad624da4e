// The library palette's action bar: which buttons each place offers, the
// search field, the favourite buttons and drops on the delete button.
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "library/VqLibraryFixture.h"

#include "library/VqActionButton.h"
#include "library/VqFeature.h"
#include "library/VqFeaturesActionBar.h"
#include "library/VqFeaturesController.h"
#include "library/VqFeaturesMimeData.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QLineEdit>
#include <QList>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using Mode = VqFeaturesActionBar::Mode;

// Each test gets a fresh controller and bar over emptied library folders. Buttons are reached by
// their label and clicks, keys and drags are sent as events, so the bar is tested from outside.
class tst_VqFeaturesActionBar final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
        // The folders must be empty and the settings in place before the controller is made, and
        // the bar needs the controller, so the order of these steps matters.
        VqLibraryFixture::reset();
        m_controller = std::make_unique<VqFeaturesController>();
        m_bar = std::make_unique<VqFeaturesActionBar>(m_controller.get());
    }
    void cleanup()
    {
        // The bar holds a pointer to the controller, so it goes first.
        m_bar.reset();
        m_controller.reset();
    }

    void modeOffersItsButtons_data();
    void modeOffersItsButtons();
    void everyChangeOfTheSearchTextSearches();
    void addingToFavouritesSignalsThenSwapsTheButtons();
    void documentShowsRemoveWhenItsFolderIsAFavourite_data();
    void documentShowsRemoveWhenItsFolderIsAFavourite();
    void dropOnDeleteDeletesOnlyWhenAllAreDeletable_data();
    void dropOnDeleteDeletesOnlyWhenAllAreDeletable();
    void dragOfOtherDataIsRefused();

private:
    // Searches by the text of the default action and also finds hidden buttons. It returns null if
    // no label matches, and the tests use the result unchecked, so a changed label has to be
    // changed here as well.
    VqActionButton *button(const QString &text) const
    {
        const auto buttons = m_bar->findChildren<VqActionButton *>();
        for (VqActionButton *candidate : buttons) {
            if (candidate->defaultAction()->text() == text)
                return candidate;
        }
        return nullptr;
    }
    static VqFeature picture(const QString &path)
    {
        // The file need not exist; the element only has to be deletable and suitable as a
        // favourite.
        return VqFeature(QStringLiteral("/root/Pictures/a.png"), QImage(), QStringLiteral("a"),
                         QUrl::fromLocalFile(path), VqFeatureType::Image);
    }
    /// Drags data onto the centre of the delete button; whether the bar took the drag as it entered.
    bool dragOnDelete(const QMimeData *data)
    {
        // Showing the bar at a fixed size lays out its buttons; before that the delete button's
        // geometry would not give a usable position.
        m_bar->resize(600, 42);
        m_bar->show();
        VqActionButton *deleteButton = button(QStringLiteral("Delete"));
        const QPointF at = deleteButton->geometry().center();
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        // sendEvent() delivers directly, so the answer can be read from the event as soon as it
        // returns.
        QCoreApplication::sendEvent(m_bar.get(), &enter);
        return enter.isAccepted();
    }
    /// Drops data where dragOnDelete() entered; whether the bar took the drop as a move.
    bool dropOnDelete(const QMimeData *data)
    {
        // As in a real drag, a target that refuses the enter gets no drop.
        if (!dragOnDelete(data))
            return false;
        const QPointF at = button(QStringLiteral("Delete"))->geometry().center();
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        // The event starts out refused, so an accepted one can only be the bar's answer.
        drop.setAccepted(false);
        QCoreApplication::sendEvent(m_bar.get(), &drop);
        // Accepting is not enough: the bar must also settle on a move, as both copy and move are
        // offered.
        return drop.isAccepted() && drop.dropAction() == Qt::MoveAction;
    }

    // Declared before the bar, so that it is destroyed after it even without cleanup().
    std::unique_ptr<VqFeaturesController> m_controller;
    std::unique_ptr<VqFeaturesActionBar> m_bar;
};

void tst_VqFeaturesActionBar::modeOffersItsButtons_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<bool>("addShown");
    QTest::addColumn<bool>("newFolderShown");
    QTest::addColumn<bool>("newFolderEnabled");
    QTest::addColumn<bool>("deleteShown");
    QTest::addColumn<bool>("deleteEnabled");
    // Before the mode, the add button is shown for a picture; the modes but the root leave it.
    QTest::newRow("root") << Mode::RootMode << false << true << false << true << false;
    // The only mode in which every button of the table is both shown and enabled.
    QTest::newRow("folder") << Mode::FolderMode << true << true << true << true << true;
    // Enabled is listed apart from shown, because a hidden button keeps its enabled state: here
    // new folder is hidden yet enabled.
    QTest::newRow("element") << Mode::ElementMode << true << false << true << false << true;
    QTest::newRow("favourites") << Mode::FavoritesMode << true << false << true << false << true;
    QTest::newRow("trash") << Mode::TrashMode << true << false << true << true << true;
}

void tst_VqFeaturesActionBar::modeOffersItsButtons()
{
    QFETCH(Mode, mode);
    QFETCH(bool, addShown);
    QFETCH(bool, newFolderShown);
    QFETCH(bool, newFolderEnabled);
    QFETCH(bool, deleteShown);
    QFETCH(bool, deleteEnabled);
    // Brings the bar to a known state in which the add button is shown; without it, a mode that
    // leaves the button alone could not be told from one that hides it.
    m_bar->setMode(Mode::FolderMode);
    m_bar->updateFavoriteButtons(picture(QStringLiteral("/x/a.png")));

    m_bar->setMode(mode);

    QCOMPARE(m_bar->mode(), mode);
    // isHidden() tells whether the button itself was hidden. isVisible() would be false for all of
    // them, since the bar is not shown in this test.
    QCOMPARE(!button(QStringLiteral("Add to favorites"))->isHidden(), addShown);
    QVERIFY(button(QStringLiteral("Remove from favorites"))->isHidden());
    QVERIFY(!m_bar->findChild<QLineEdit *>()->isHidden());
    QCOMPARE(!button(QStringLiteral("Create new folder"))->isHidden(), newFolderShown);
    QCOMPARE(button(QStringLiteral("Create new folder"))->isEnabled(), newFolderEnabled);
    QCOMPARE(!button(QStringLiteral("Delete"))->isHidden(), deleteShown);
    QCOMPARE(button(QStringLiteral("Delete"))->isEnabled(), deleteEnabled);
    // Files added to or removed from a library folder outside the program show after a rescan.
    QVERIFY(!button(QStringLiteral("Rescan file system"))->isHidden());
}

void tst_VqFeaturesActionBar::everyChangeOfTheSearchTextSearches()
{
    m_bar->show();
    QSignalSpy searched(m_bar.get(), &VqFeaturesActionBar::searchElement);
    auto *field = m_bar->findChild<QLineEdit *>();

    // keyClicks() sends one key at a time, so each letter changes the text and searches by itself.
    QTest::keyClicks(field, QStringLiteral("cat"));
    QTest::keyClick(field, Qt::Key_Backspace);
    m_bar->clearSearchText();

    QStringList texts;
    for (const QList<QVariant> &arguments : std::as_const(searched))
        texts << arguments.first().toString();
    // Typing gives three searches, the backspace one, and clearing the field a last one with an
    // empty text.
    QCOMPARE(texts, (QStringList{"c", "ca", "cat", "ca", ""}));
}

void tst_VqFeaturesActionBar::addingToFavouritesSignalsThenSwapsTheButtons()
{
    m_bar->setMode(Mode::FolderMode);
    m_bar->updateFavoriteButtons(picture(QStringLiteral("/x/a.png")));
    VqActionButton *add = button(QStringLiteral("Add to favorites"));
    VqActionButton *remove = button(QStringLiteral("Remove from favorites"));
    // Notes the button's state at the moment of the signal, because a check after the click would
    // only see the end result.
    QList<bool> addShownWhenSignalled;
    connect(m_bar.get(), &VqFeaturesActionBar::addElementsToFavorite, this,
            [&] { addShownWhenSignalled << !add->isHidden(); });

    add->click();

    // One entry shows that the signal came once, and true that the add button was still shown
    // then; the swap follows the signal.
    QCOMPARE(addShownWhenSignalled, QList<bool>{true});
    QVERIFY(add->isHidden());
    QVERIFY(!remove->isHidden());

    QSignalSpy removed(m_bar.get(), &VqFeaturesActionBar::removeElementsFromFavorite);
    // Removing swaps the buttons back, so the pair can be clicked in turn without another
    // updateFavoriteButtons().
    remove->click();
    QCOMPARE(removed.count(), 1);
    QVERIFY(!add->isHidden());
    QVERIFY(remove->isHidden());
}

void tst_VqFeaturesActionBar::documentShowsRemoveWhenItsFolderIsAFavourite_data()
{
    QTest::addColumn<QString>("favouriteFolder"); // empty: no favourite
    QTest::addColumn<bool>("forThisRunOnly");
    QTest::addColumn<bool>("removeShown");
    QTest::newRow("its folder is a favourite") << "D" << false << true;
    QTest::newRow("another document is") << "E" << false << false;
    // The same folder as in the first row, but a favourite marked for this run only does not
    // count, so the add button is offered.
    QTest::newRow("a favourite of this run only") << "D" << true << false;
    QTest::newRow("no favourite") << "" << false << false;
}

void tst_VqFeaturesActionBar::documentShowsRemoveWhenItsFolderIsAFavourite()
{
    QFETCH(QString, favouriteFolder);
    QFETCH(bool, forThisRunOnly);
    QFETCH(bool, removeShown);
    QTemporaryDir documents;
    QVERIFY(documents.isValid());
    // Both documents exist in each row, so the rows differ only in what was made a favourite.
    for (const QString &folder : {QStringLiteral("D"), QStringLiteral("E")})
        QVERIFY(VqTestFiles::writeFile(documents.filePath(folder + QStringLiteral("/metadata.rdf"))));
    if (!favouriteFolder.isEmpty()) {
        // The favourite is added before the buttons are updated, since updateFavoriteButtons() is
        // what brings them in line with the controller.
        m_controller->addToFavorite(QUrl::fromLocalFile(documents.filePath(favouriteFolder + "/metadata.rdf")),
                                    QString(), forThisRunOnly);
    }
    const VqFeature document(QStringLiteral("/root/Favorites/D"), QImage(), QStringLiteral("D"),
                             QUrl::fromLocalFile(documents.filePath(QStringLiteral("D/metadata.rdf"))),
                             VqFeatureType::Document);

    m_bar->updateFavoriteButtons(document);

    // Exactly one of the two buttons is shown, whichever way the row goes.
    QCOMPARE(!button(QStringLiteral("Remove from favorites"))->isHidden(), removeShown);
    QCOMPARE(!button(QStringLiteral("Add to favorites"))->isHidden(), !removeShown);
}

void tst_VqFeaturesActionBar::dropOnDeleteDeletesOnlyWhenAllAreDeletable_data()
{
    QTest::addColumn<bool>("secondIsCategory");
    QTest::newRow("second is a category") << true;
    QTest::newRow("all deletable") << false;
}

void tst_VqFeaturesActionBar::dropOnDeleteDeletesOnlyWhenAllAreDeletable()
{
    QFETCH(bool, secondIsCategory);
    m_bar->setMode(Mode::FolderMode);
    // The first element dropped is always a deletable picture, so the second one alone decides the
    // outcome.
    const VqFeature second = secondIsCategory
        ? VqFeature(QStringLiteral("/root/Shapes"), QImage(), QStringLiteral("Shapes"),
                    QUrl::fromLocalFile(QStringLiteral("/x/shapes")), VqFeatureType::Category)
        : VqFeature(QStringLiteral("/root/Pictures/animals"), QImage(), QStringLiteral("animals"),
                    QUrl::fromLocalFile(QStringLiteral("/x/animals")), VqFeatureType::Folder);
    VqFeaturesMimeData data;
    data.setFeatures({picture(QStringLiteral("/x/a.png")), second});
    // Keeps the pointers the signal passes on. They stay valid because data lives until the end of
    // the test.
    QList<const VqFeaturesMimeData *> deleted;
    connect(m_bar.get(), &VqFeaturesActionBar::deleteElements, this,
            [&deleted](const VqFeaturesMimeData *dropped) { deleted << dropped; });
    // The warning is expected, and init() would otherwise make it a failure. It has to be
    // announced before the drop, and the test also fails if it does not come.
    if (secondIsCategory)
        QTest::ignoreMessage(QtWarningMsg, "Undeletable feature found, stopping deleting process");

    const bool accepted = dropOnDelete(&data);

    QCOMPARE(accepted, !secondIsCategory);
    // One undeletable element stops the whole drop: the picture beside it is not deleted either,
    // and no signal is sent.
    QCOMPARE(deleted.count(), secondIsCategory ? 0 : 1);
    if (!secondIsCategory)
        QCOMPARE(deleted.first(), &data);
}

void tst_VqFeaturesActionBar::dragOfOtherDataIsRefused()
{
    // In this mode the delete button is shown and enabled, so a refusal can only be due to the
    // data.
    m_bar->setMode(Mode::FolderMode);
    QMimeData files;
    // A plain list of URLs, as a file manager would offer, without library elements.
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/x/a.png"))});
    int deleted = 0;
    connect(m_bar.get(), &VqFeaturesActionBar::deleteElements, this, [&] { ++deleted; });

    QVERIFY(!dragOnDelete(&files));
    // Starts a second drag, which is refused on entering as well, so no drop event is sent and the
    // count stays at 0.
    QVERIFY(!dropOnDelete(&files));
    QCOMPARE(deleted, 0);
}

VQ_TEST_CLASS(tst_VqFeaturesActionBar)
#include "tst_VqFeaturesActionBar.moc"
