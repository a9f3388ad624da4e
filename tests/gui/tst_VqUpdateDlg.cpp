// The document updater: the question, the backup folder, and the progress and
// result the receiver of updateFiles() reports.
#include "support/VqTestMainWindow.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "gui/VqUpdateDlg.h"

#include "app/VqAnswerProvider.h"
#include "app/VqApplication.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <memory>

// Each test builds its own dialog on the stack and drives it by clicking the buttons found among
// its children. No test runs the dialog's own event loop; the boxes it opens are answered and
// recorded by m_answers, and the tests play the receiver of updateFiles() themselves.
class tst_VqUpdateDlg : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void asksAboutTheFiles_data();
    void asksAboutTheFiles();
    void browseFillsTheBackupPath_data();
    void browseFillsTheBackupPath();
    void updateShowsProgress();
    void remindMeLaterRejects();
    void reportsTheResult_data();
    void reportsTheResult();

private:
    // Made anew for each test, so that the box counts checked here cover one test alone.
    std::unique_ptr<VqAnswerProvider> m_answers;
};

namespace tst_VqUpdateDlgHelpers {
// Texts come in the order the labels were created, nested ones included. Callers compare the whole
// list, so an added label or a changed order fails them.
QStringList labelTexts(const QWidget *page)
{
    QStringList texts;
    const QList<QLabel *> labels = page->findChildren<QLabel *>();
    for (const QLabel *label : labels)
        texts << label->text();
    return texts;
}

// Takes the first button box found, so it relies on the dialog having one.
QPushButton *button(const VqUpdateDlg &dialog, QDialogButtonBox::StandardButton which)
{
    return dialog.findChild<QDialogButtonBox *>()->button(which);
}

// The button has no standard role to ask for, so it is found by its untranslated text. The result
// is null if no button matches; asksAboutTheFiles() checks for that.
QPushButton *browseButton(const VqUpdateDlg &dialog)
{
    const QList<QPushButton *> buttons = dialog.findChildren<QPushButton *>();
    for (QPushButton *candidate : buttons) {
        if (candidate->text() == QLatin1String("Browse"))
            return candidate;
    }
    return nullptr;
}

// The question page at first, and the progress page once Ok was clicked.
QWidget *shownPage(const VqUpdateDlg &dialog)
{
    return dialog.findChild<QStackedWidget *>()->currentWidget();
}
} // namespace tst_VqUpdateDlgHelpers

using namespace tst_VqUpdateDlgHelpers;

void tst_VqUpdateDlg::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_answers = std::make_unique<VqAnswerProvider>();
}

void tst_VqUpdateDlg::cleanup()
{
    m_answers.reset();
}

void tst_VqUpdateDlg::asksAboutTheFiles_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<QString>("count");

    QTest::newRow("none") << 0 << QStringLiteral("0 files require an update.");
    QTest::newRow("twelve") << 12 << QStringLiteral("12 files require an update.");
}

void tst_VqUpdateDlg::asksAboutTheFiles()
{
    QFETCH(int, files);
    QFETCH(QString, count);

    VqUpdateDlg dialog(nullptr, files, QStringLiteral("/home/teacher/backup"));

    QCOMPARE(dialog.windowTitle(), QStringLiteral("Document updater"));
    QVERIFY(dialog.isModal());
    // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
    QCOMPARE(dialog.minimumSize(), QSize(450, 110));
    QCOMPARE(dialog.maximumSize(), QSize(450, 110));
    // The path itself is not in this list, since only QLabel texts are collected; backupPath() is
    // checked for it below.
    QCOMPARE(labelTexts(shownPage(dialog)), (QStringList{count, QStringLiteral("Backup path: ")}));
    QCOMPARE(dialog.backupPath(), QStringLiteral("/home/teacher/backup"));
    QVERIFY(browseButton(dialog));
    QCOMPARE(button(dialog, QDialogButtonBox::Ok)->text(), QStringLiteral("Update"));
    QCOMPARE(button(dialog, QDialogButtonBox::Cancel)->text(), QStringLiteral("Remind me later"));
}

void tst_VqUpdateDlg::browseFillsTheBackupPath_data()
{
    QTest::addColumn<QVariant>("answer");
    QTest::addColumn<QString>("backupPath");

    QTest::newRow("folder chosen") << QVariant(QStringLiteral("/media/usb/backup")) << "/media/usb/backup";
    // An invalid answer stands for a dismissed folder dialog. The expected path is then empty, not
    // the one the dialog was opened with.
    QTest::newRow("cancelled") << QVariant() << QString();
}

void tst_VqUpdateDlg::browseFillsTheBackupPath()
{
    QFETCH(QVariant, answer);
    QFETCH(QString, backupPath);
    VqUpdateDlg dialog(nullptr, 3, QStringLiteral("/home/teacher/backup"));
    // The answer has to be queued before the click, because the folder dialog is asked for while
    // click() runs.
    m_answers->queueAnswers({answer});

    browseButton(dialog)->click();

    QCOMPARE(dialog.backupPath(), backupPath);
    const QList<VqAnswerProvider::AskedBox> asked = m_answers->askedBoxes();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().kind, VqAnswerProvider::BoxKind::FolderDialog);
    QCOMPARE(asked.first().title, QStringLiteral("Select a backup folder"));
    // For a folder dialog the recorded text is the folder it starts in, here the path given to the
    // constructor.
    QCOMPARE(asked.first().text, QStringLiteral("/home/teacher/backup"));
}

// Only the spy listens to updateFiles(), so no update runs and the dialog waits on its first
// progress text until the test reports a file.
void tst_VqUpdateDlg::updateShowsProgress()
{
    VqUpdateDlg dialog(nullptr, 3, QStringLiteral("/home/teacher/backup"));
    QSignalSpy update(&dialog, &VqUpdateDlg::updateFiles);

    button(dialog, QDialogButtonBox::Ok)->click();

    QCOMPARE(update.size(), 1);
    QCOMPARE(labelTexts(shownPage(dialog)), QStringList{"Please wait the import process will start soon..."});
    // The method is called by name through the meta-object, so it must stay a slot or otherwise
    // invokable; QVERIFY fails if it is not found. Dialog and test share a thread, so the call is
    // direct and the label can be read on the next line.
    QVERIFY(QMetaObject::invokeMethod(&dialog, "transitioningFile", Q_ARG(QString, QStringLiteral("lesson.vqz"))));
    QCOMPARE(labelTexts(shownPage(dialog)), QStringList{"Updating file lesson.vqz"});
}

void tst_VqUpdateDlg::remindMeLaterRejects()
{
    VqUpdateDlg dialog(nullptr, 3, QString());
    QSignalSpy update(&dialog, &VqUpdateDlg::updateFiles);
    // The dialog must be visible first, or the check that it was closed would pass without the
    // click doing anything.
    dialog.show();

    button(dialog, QDialogButtonBox::Cancel)->click();

    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(update.size(), 0);
}

void tst_VqUpdateDlg::reportsTheResult_data()
{
    QTest::addColumn<bool>("succeeded");
    QTest::addColumn<QString>("text");

    QTest::newRow("updated") << true
                             << "Files update successful!\nPlease reboot the application to access the updated "
                                "documents.";
    QTest::newRow("failed") << false << "An error occured during the update. The files have not been affected.";
}

// Clicks Ok first, so the result arrives in the progress state as in a real run. The dialog must
// then close and show exactly one information box, whether the update worked or not.
void tst_VqUpdateDlg::reportsTheResult()
{
    QFETCH(bool, succeeded);
    QFETCH(QString, text);
    VqTestMainWindow mainWindow;
    VqApplication::mainWindow = mainWindow.window();
    VqUpdateDlg dialog(nullptr, 3, QString());
    dialog.show();
    button(dialog, QDialogButtonBox::Ok)->click();

    dialog.onFilesUpdated(succeeded);
    // Cleared before the checks: a failing one returns at once, and the global pointer would be
    // left pointing to a window that is destroyed with this function.
    VqApplication::mainWindow = nullptr;

    QVERIFY(!dialog.isVisible());
    const QList<VqAnswerProvider::AskedBox> asked = m_answers->askedBoxes();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().kind, VqAnswerProvider::BoxKind::Information);
    QCOMPARE(asked.first().title, QStringLiteral("Files update results"));
    QCOMPARE(asked.first().text, text);
}

VQ_TEST_CLASS(tst_VqUpdateDlg)
#include "tst_VqUpdateDlg.moc"
