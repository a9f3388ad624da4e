// The application object's pure helpers: language choice, importable hand-off messages, HTML source URLs,
// remote URLs, tool-bar spacers, the application menu and the program's own drag-and-drop types.
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "app/VqAnswerProvider.h"
#include "app/VqApplication.h"
#include "app/VqMainWindow.h"
#include "app/VqShortcutManager.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QActionGroup>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <functional>
#include <memory>

// Checks static helper functions with Qt Test, largely through pairs of slots: a slot ending in
// _data fills a table, and the slot it is named after runs once per row and compares the helper's
// answer with the expected column. initTestCase runs first and builds a temporary folder in m_dir,
// from which the importable-file rows and the file dialog test form their paths. The language,
// path, HTML and URL tests pass plain values, while the tool bar, menu and dialog tests build real
// widgets and inspect them. The menu tests find their buttons through the action that the buttons
// show, and read the menus back as lists of names.
class tst_VqApplicationHelpers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void availableLanguage_data();
    void availableLanguage();
    void chooseLanguage_data();
    void chooseLanguage();
    void isImportableFile_data();
    void isImportableFile();
    void isDocumentSetFile_data();
    void isDocumentSetFile();
    void sourceUrlFromHtml_data();
    void sourceUrlFromHtml();
    void isRemoteUrl_data();
    void isRemoteUrl();
    void addToolbarSpacer_data();
    void addToolbarSpacer();
    void attachMainMenu_data();
    void attachMainMenu();
    void attachMainMenuLeavesAButtonWithAMenu();
    void otherProgramsData_hasNoProgramType();
    void fileDialog_opensInTheNearestFolderThatExists_data();
    void fileDialog_opensInTheNearestFolderThatExists();

private:
    // Made in initTestCase and kept until the test object goes, so its files exist for each later
    // row. The path differs from run to run, which is why rows using it are built from filePath()
    // and not from literals.
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {
QStringList programTypes()
{
    return {VqApplication::mimeTypePage, VqApplication::mimeTypePageItem, VqApplication::mimeTypeDocument,
            VqApplication::mimeTypeThumbnail};
}

/// The object names of menu's entries; "|" for a separator, the title for a submenu.
QStringList entryNames(const QMenu *menu)
{
    // Submenus are not descended into: only their title enters the list, so a caller that wants
    // their entries calls this again on the submenu. Invisible entries are listed too, since
    // actions() does not filter them.
    QStringList names;
    const QList<QAction *> entries = menu->actions();
    for (const QAction *entry : entries) {
        if (entry->isSeparator())
            names.append(QStringLiteral("|"));
        else if (entry->menu())
            names.append(entry->menu()->title());
        else
            names.append(entry->objectName());
    }
    return names;
}

// A tool button is associated with the action it shows, so the action itself leads to its buttons
// without a search through the window.
QList<QToolButton *> buttonsShowing(QAction *action)
{
    QList<QToolButton *> buttons;
    const QList<QObject *> shownBy = action->associatedObjects();
    for (QObject *object : shownBy) {
        // The associated objects also include the tool bars that hold the action; the cast gives
        // null for those and they are skipped.
        if (auto *button = qobject_cast<QToolButton *>(object))
            buttons.append(button);
    }
    return buttons;
}
} // namespace

void tst_VqApplicationHelpers::initTestCase()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Opening for writing creates the file, and nothing is written to it. It stays empty, so the
    // row expecting true for it shows that importability does not depend on the content.
    QFile file(m_dir->filePath(QStringLiteral("lesson.vqz")));
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
}

void tst_VqApplicationHelpers::init()
{
    // Qt Test drops this setting at the end of each test function, so it has to be made again
    // here, before each one, rather than once in initTestCase.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
}

void tst_VqApplicationHelpers::availableLanguage_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("available");
    QTest::addColumn<QString>("expected");

    QTest::newRow("listed") << "fr" << QStringList{"de", "fr"} << "fr";
    // The whole code is matched without regard to case, and the answer keeps the caller's
    // spelling: "FR" against "fr" gives "FR", not the entry from the list.
    QTest::newRow("listed in another case keeps the code") << "FR" << QStringList{"fr"} << "FR";
    QTest::newRow("territory dropped") << "de_AT" << QStringList{"de"} << "de";
    // The answer need not be an entry of the list: "de_AT" is shortened to "de", which is accepted
    // because "de_CH" contains it.
    QTest::newRow("language found inside another territory") << "de_AT" << QStringList{"de_CH"} << "de";
    QTest::newRow("language part compared with case") << "DE_AT" << QStringList{"de"} << "";
    // Shortening is what allows a match inside a longer entry. "pt" is already two letters long,
    // so only whole entries count and "pt_BR" does not match.
    QTest::newRow("two letters are not shortened") << "pt" << QStringList{"pt_BR"} << "";
    QTest::newRow("nothing available") << "fr_FR" << QStringList() << "";
}

void tst_VqApplicationHelpers::availableLanguage()
{
    QFETCH(QString, code);
    QFETCH(QStringList, available);
    QFETCH(QString, expected);
    QCOMPARE(VqApplication::availableLanguage(code, available), expected);
}

void tst_VqApplicationHelpers::chooseLanguage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("preferred");
    QTest::addColumn<QString>("system");
    QTest::addColumn<QStringList>("available");
    QTest::addColumn<QString>("expected");

    // "en" is missing here on purpose for the rows below: it is the source language, returned as
    // the last resort without having to be available.
    const QStringList available{"de", "fr"};
    QTest::newRow("-lang de_AT with de available") << QStringList{"veltro", "-lang", "de_AT"} << "fr" << "en_US"
                                                   << available << "de";
    QTest::newRow("-lang before the preferred language") << QStringList{"veltro", "-lang", "fr", "-log"} << "de"
                                                         << "en_US" << available << "fr";
    // An explicit -lang displaces the preferred language even when its code is unavailable: "it"
    // is not in the list, "fr" is passed over although it is available, and the system's "de_CH"
    // shortens to "de".
    QTest::newRow("unavailable code falls back to the system") << QStringList{"veltro", "-lang", "it"} << "fr"
                                                               << "de_CH" << available << "de";
    QTest::newRow("unavailable code and system give the source language")
        << QStringList{"veltro", "-lang", "it"} << "fr" << "en_US" << available << "en";
    QTest::newRow("preferred language") << QStringList{"veltro"} << "fr" << "de_CH" << available << "fr";
    QTest::newRow("empty preferred falls back to the system") << QStringList{"veltro"} << "" << "fr_BE"
                                                              << available << "fr";
    QTest::newRow("empty preferred and unavailable system give the source language")
        << QStringList{"veltro"} << "" << "en_US" << available << "en";
    // Qt names the C and C.UTF-8 locales "C": no language at all.
    QTest::newRow("default preferred on the C locale gives the source language")
        << QStringList{"veltro"} << "ru" << "C" << available << "en";
    // With no value after -lang there is no code to try, so the preferred "fr" is used, unlike the
    // rows where an unavailable code skips it.
    QTest::newRow("-lang last counts as absent") << QStringList{"veltro", "-lang"} << "fr" << "en_US" << available
                                                 << "fr";
    QTest::newRow("no translation at all") << QStringList{"veltro"} << "ru" << "ru_RU" << QStringList() << "en";
    QTest::newRow("stored preferred language available") << QStringList{"veltro"} << "ru" << "C"
                                                         << QStringList{"fr", "ru"} << "ru";
}

void tst_VqApplicationHelpers::chooseLanguage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, preferred);
    QFETCH(QString, system);
    QFETCH(QStringList, available);
    QFETCH(QString, expected);
    QCOMPARE(VqApplication::chooseLanguage(arguments, preferred, system, available), expected);
}

void tst_VqApplicationHelpers::isImportableFile_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("importable");

    // These rows need the file and folder from initTestCase, which Qt Test runs before it asks for
    // the data.
    QTest::newRow("absolute path of a file") << m_dir->filePath(QStringLiteral("lesson.vqz")) << true;
    QTest::newRow("relative path") << "lesson.vqz" << false;
    QTest::newRow("folder") << m_dir->filePath(QStringLiteral("folder")) << false;
    QTest::newRow("missing file") << m_dir->filePath(QStringLiteral("missing.vqz")) << false;
    // The URL names the same existing file as the first row, yet is refused: only a plain path
    // counts.
    QTest::newRow("file URL") << QUrl::fromLocalFile(m_dir->filePath(QStringLiteral("lesson.vqz"))).toString()
                              << false;
    QTest::newRow("web address") << "http://example.org/lesson.vqz" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_VqApplicationHelpers::isImportableFile()
{
    QFETCH(QString, text);
    QFETCH(bool, importable);
    QCOMPARE(VqApplication::isImportableFile(text), importable);
}

void tst_VqApplicationHelpers::isDocumentSetFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("documentSet");

    // No file is created for these paths; the answer has to come from the name alone.
    QTest::newRow("lower case") << "/tmp/lessons.vqx" << true;
    QTest::newRow("upper case") << "/tmp/lessons.VQX" << true;
    QTest::newRow("mixed case") << "/tmp/lessons.Vqx" << true;
    QTest::newRow("ending without the dot") << "/tmp/photovqx" << false;
    QTest::newRow("document archive") << "/tmp/lesson.vqz" << false;
    // Only the end of the name decides, so ".vqx" followed by another suffix does not count.
    QTest::newRow("suffix inside the name") << "/tmp/lessons.vqx.pdf" << false;
}

void tst_VqApplicationHelpers::isDocumentSetFile()
{
    QFETCH(QString, path);
    QFETCH(bool, documentSet);
    QCOMPARE(VqApplication::isDocumentSetFile(path), documentSet);
}

void tst_VqApplicationHelpers::sourceUrlFromHtml_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("source");

    // When the outermost element is a meta element, the source is taken from its child; otherwise
    // it is taken from the outermost element itself, as in the lone picture row.
    QTest::newRow("picture inside a meta element")
        << R"(<meta charset="utf-8"><img src="http://example.org/a.png"/></meta>)" << "http://example.org/a.png";
    QTest::newRow("meta element in capitals") << R"(<META><img src="b.png"/></META>)" << "b.png";
    // The meta element's own src is not used as a fallback when it has no child.
    QTest::newRow("meta element without child") << R"(<meta src="ignored.png"/>)" << "";
    QTest::newRow("lone picture") << R"(<img src="c.png"/>)" << "c.png";
    QTest::newRow("comment before the element") << "<!-- copied\r\n from a page --><img src=\"d.png\"/>"
                                                << "d.png";
    // The NUL is joined in as a QChar because a plain literal would be cut off at it on conversion
    // to QString, and the row would no longer test its removal.
    QTest::newRow("NUL characters removed") << QStringLiteral("<img src=\"e") + QChar(0) + QStringLiteral(".png\"/>")
                                            << "e.png";
    QTest::newRow("element without source") << "<img/>" << "";
    // Would backtrack exponentially with overlapping line-end branches in the comment pattern.
    QTest::newRow("unterminated comment over many lines")
        << QStringLiteral("<!--") + QString(5000, QLatin1Char('\n')) + QStringLiteral("<img src=\"f.png\"/>") << "";
    // The text must be well-formed XML: HTML allows an img element without a closing slash, but
    // here it gives an empty result, unlike "<img src=\"c.png\"/>" above.
    QTest::newRow("not well-formed") << "<img src=\"f.png\">" << "";
    QTest::newRow("plain text") << "just text" << "";
}

void tst_VqApplicationHelpers::sourceUrlFromHtml()
{
    QFETCH(QString, html);
    QFETCH(QString, source);
    QCOMPARE(VqApplication::sourceUrlFromHtml(html), source);
}

void tst_VqApplicationHelpers::isRemoteUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("remote");

    QTest::newRow("absolute path") << "/home/user/picture.png" << false;
    QTest::newRow("file URL") << "file:///home/user/picture.png" << false;
    QTest::newRow("tool URI") << "Veltrotool://ruler" << false;
    QTest::newRow("web address") << "http://example.org/picture.png" << true;
    // Schemes ignore case; QUrl writes the tool scheme in lower case.
    QTest::newRow("file URL in capitals") << "FILE:///home/user/picture.png" << false;
    QTest::newRow("tool URI in lower case") << "veltrotool://ruler" << false;
    // Whatever is neither an absolute path nor a file or tool URL counts as remote, so a bare
    // relative name does too.
    QTest::newRow("relative path") << "picture.png" << true;
}

void tst_VqApplicationHelpers::isRemoteUrl()
{
    QFETCH(QString, url);
    QFETCH(bool, remote);
    QCOMPARE(VqApplication::isRemoteUrl(url), remote);
}

void tst_VqApplicationHelpers::addToolbarSpacer_data()
{
    QTest::addColumn<int>("width");

    QTest::newRow("fixed width") << 24;
    // Zero is a real fixed width; only a negative one asks for a spacer that stretches.
    QTest::newRow("zero width") << 0;
    QTest::newRow("takes the free room") << -1;
}

void tst_VqApplicationHelpers::addToolbarSpacer()
{
    QFETCH(int, width);
    QToolBar toolBar;
    QAction *first = toolBar.addAction(QStringLiteral("first"));
    QAction *before = toolBar.addAction(QStringLiteral("before"));

    VqApplication::addToolbarSpacer(&toolBar, before, width);

    const QList<QAction *> actions = toolBar.actions();
    // The spacer must go directly in front of the given action, not at the end: first, spacer,
    // before.
    QCOMPARE(actions.size(), 3);
    QCOMPARE(actions.at(0), first);
    QCOMPARE(actions.at(2), before);
    const QWidget *spacer = toolBar.widgetForAction(actions.at(1));
    QVERIFY(spacer);
    // The tool bar is never shown or laid out, so the stretching spacer is judged by its size
    // policy and the fixed one by its size hint.
    if (width < 0) {
        QCOMPARE(spacer->sizePolicy().horizontalPolicy(), QSizePolicy::MinimumExpanding);
        QCOMPARE(spacer->sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
    } else {
        QCOMPARE(spacer->sizeHint().width(), width);
    }
}

void tst_VqApplicationHelpers::attachMainMenu_data()
{
    QTest::addColumn<bool>("hideUpdateCheck");

    QTest::newRow("with the update check") << false;
    QTest::newRow("update check hidden") << true;
}

void tst_VqApplicationHelpers::attachMainMenu()
{
    QFETCH(bool, hideUpdateCheck);
    // The settings object is shared by the whole process, so a value left behind here would reach
    // later tests.
    VqSetting *hideSetting = VqSettings::instance()->appHideCheckForSoftwareUpdate;
    hideSetting->set(hideUpdateCheck);
    // A failing QCOMPARE returns from the function at once; the guard resets the setting on that
    // path as well.
    const auto restore = qScopeGuard([hideSetting] { hideSetting->reset(); });
    // Declared before the window, so it is destroyed after it and the pointer handed to the window
    // stays valid for the window's whole life.
    VqShortcutManager shortcuts;
    VqMainWindow window(nullptr, {}, &shortcuts);

    VqApplication::attachMainMenu(window.actionMenu);

    const QList<QToolButton *> buttons = buttonsShowing(window.actionMenu);
    QCOMPARE(buttons.size(), 3); // one on each mode's tool bar
    QStringList expected{"Page Size",       "actionCut",      "actionCopy",          "actionPaste",
                         "actionHideApplication", "actionSleep", "|",              "actionOpenTutorial",
                         "actionHintsAndTips",    "|",           "actionPreferences", "actionMultiScreen",
                         "actionCheckUpdate",     "|",           "actionPodcast",     "|",
                         "actionQuit"};
    // The entry must be absent, not merely invisible, because entryNames lists hidden actions as
    // well. The separators around it stay: "actionMultiScreen" is then followed directly by "|".
    if (hideUpdateCheck)
        expected.removeOne(QStringLiteral("actionCheckUpdate"));
    for (const QToolButton *button : buttons) {
        QCOMPARE(button->objectName(), QStringLiteral("vqButtonMenu"));
        QCOMPARE(button->popupMode(), QToolButton::InstantPopup);
        QVERIFY(button->menu());
        // The window as parent means the menus are deleted along with it.
        QCOMPARE(button->menu()->parent(), &window);
        QCOMPARE(entryNames(button->menu()), expected);
        const QMenu *pageSizes = button->menu()->actions().first()->menu();
        QCOMPARE(entryNames(pageSizes),
                 (QStringList{"actionWidePageSize", "actionRegularPageSize", "actionCustomPageSize"}));
    }
    // Checked before the comparison of the groups below, where two actions without a group would
    // also compare equal.
    QVERIFY(window.actionWidePageSize->actionGroup());
    QVERIFY(window.actionWidePageSize->actionGroup()->isExclusive());
    QCOMPARE(window.actionWidePageSize->actionGroup(), window.actionCustomPageSize->actionGroup());
    QCOMPARE(window.actionPodcast->text(), QStringLiteral("Podcast"));
}

void tst_VqApplicationHelpers::attachMainMenuLeavesAButtonWithAMenu()
{
    VqShortcutManager shortcuts;
    VqMainWindow window(nullptr, {}, &shortcuts);
    VqApplication::attachMainMenu(window.actionMenu);
    // The menus are remembered by pointer, so a second call that replaced a menu with an identical
    // new one would still be noticed.
    QList<QMenu *> menus;
    for (const QToolButton *button : buttonsShowing(window.actionMenu))
        menus.append(button->menu());

    VqApplication::attachMainMenu(window.actionMenu);

    QList<QMenu *> menusAfter;
    for (const QToolButton *button : buttonsShowing(window.actionMenu))
        menusAfter.append(button->menu());
    QCOMPARE(menusAfter, menus);
}

void tst_VqApplicationHelpers::otherProgramsData_hasNoProgramType()
{
    QMimeData data;
    data.setText(QStringLiteral("hello"));
    data.setUrls({QUrl(QStringLiteral("https://example.org/a.png"))});
    // Text, a URL and an image together stand for what another program may offer; none of them may
    // make the data look like a page, page item, document or thumbnail of this one.
    data.setImageData(QImage(2, 2, QImage::Format_RGB32));

    for (const QString &type : programTypes())
        QVERIFY2(!data.hasFormat(type), qPrintable(type));
}

// The moc output is included below because a class with Q_OBJECT is declared in this source file.
// The slots defined after it are already declared in the class, so they may follow.
VQ_TEST_CLASS(tst_VqApplicationHelpers)
#include "tst_VqApplicationHelpers.moc"

void tst_VqApplicationHelpers::fileDialog_opensInTheNearestFolderThatExists_data()
{
    // Both columns are relative to the temporary folder, and an empty text means that folder
    // itself. For "gone/lessons" neither level exists, so the search upwards ends there; for
    // "folder/Documents" it stops at "folder".
    QTest::addColumn<QString>("startBelowTemporary");
    QTest::addColumn<QString>("shownBelowTemporary");
    QTest::newRow("existing folder") << "folder" << "folder";
    QTest::newRow("user's folder never made") << "folder/Documents" << "folder";
    QTest::newRow("last folder gone with its parent") << "gone/lessons" << "";
}

// The folder dialog and the open-file dialogs show the folder, with no file
// name filled in from a folder that is missing.
void tst_VqApplicationHelpers::fileDialog_opensInTheNearestFolderThatExists()
{
    QFETCH(QString, startBelowTemporary);
    QFETCH(QString, shownBelowTemporary);
    const QString expected = QDir::cleanPath(m_dir->filePath(shownBelowTemporary));
    // Each call blocks until its dialog closes and its result is ignored; what matters is what the
    // dialog shows while it is open.
    const QList<std::function<void()>> dialogs = {
        [&] { VqAnswerProvider::openFileName(nullptr, QString(), m_dir->filePath(startBelowTemporary), QString()); },
        [&] { VqAnswerProvider::openFileNames(nullptr, QString(), m_dir->filePath(startBelowTemporary), QString()); },
    };
    for (const auto &open : dialogs) {
        QString shown;
        // A starting value that cannot pass: if no dialog were inspected, the comparison with an
        // empty name would fail instead of succeeding by accident.
        QString fileName = QStringLiteral("not seen");
        // The timer fires inside the dialog's own event loop, the only place where this test can
        // act while open() is blocked. Declared after the variables its handler writes to, it is
        // destroyed before them.
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            // Null until the dialog is up, or when another kind of widget is modal; the handler
            // then waits for the next tick.
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            shown = dialog->directory().absolutePath();
            // "fileNameEdit" is the object name that Qt's own widget dialog gives its name field.
            // Without such a field the name is taken as empty.
            const auto *nameField = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            fileName = nameField ? nameField->text() : QString();
            // Closes the dialog without a choice, which lets open() return. State must be read
            // before this.
            dialog->reject();
        });
        watch.start(10);
        open();
        QCOMPARE(shown, expected);
        QCOMPARE(fileName, QString());
    }
}
