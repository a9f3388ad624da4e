/*
 * Stands between the program's modal dialogs and the user: each static dialog function first asks
 * installed() and opens a real Qt dialog only when that is null. With a provider installed, the
 * request is recorded, and the next queued or default answer is turned into a path. The pointer is
 * shared by the whole process and is set and cleared by the provider's own constructor and
 * destructor.
 */
#include "app/VqAnswerProvider.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>
#include <QVariant>
#include <QWidget>

namespace {
VqAnswerProvider *installedProvider = nullptr;

// The folder a dialog was last left in may be gone, and a user's own folder
// ("Documents") may never have been made; Qt's dialog takes a path that does
// not exist for a file name to fill in. It opens in the nearest folder that does.
QString existingStart(const QString &startFolder)
{
    // An empty folder goes through untouched, which leaves the choice of folder to Qt.
    if (startFolder.isEmpty() || QFileInfo::exists(startFolder))
        return startFolder;
    QString folder = QFileInfo(startFolder).absoluteFilePath();
    // Climbs one level at a time: for "/home/u/a/b" with only "/home/u" present it tries b, then
    // a, and stops at "/home/u".
    while (!QFileInfo(folder).isDir() && folder != QDir::rootPath())
        folder = QFileInfo(folder).absolutePath();
    return folder;
}
} // namespace

VqAnswerProvider::VqAnswerProvider(const QVariant &defaultAnswer)
    : m_defaultAnswer(defaultAnswer)
{
    Q_ASSERT(!installedProvider);
    installedProvider = this;
}

VqAnswerProvider::~VqAnswerProvider()
{
    installedProvider = nullptr;
}

VqAnswerProvider *VqAnswerProvider::installed()
{
    return installedProvider;
}

void VqAnswerProvider::queueAnswers(const QVariantList &answers)
{
    m_queuedAnswers += answers;
}

QList<VqAnswerProvider::AskedBox> VqAnswerProvider::askedBoxes() const
{
    return m_askedBoxes;
}

QString VqAnswerProvider::pathAnswer(const QVariant &answer)
{
    // The type is compared exactly because toString() would turn the default answer false into the
    // text "false", which would then pass for a path.
    return answer.typeId() == QMetaType::QString ? answer.toString() : QString();
}

QVariant VqAnswerProvider::answer(BoxKind kind, const QString &title, const QString &text)
{
    acknowledge(kind, title, text);
    // A queued answer is used up by one question; the default stays for every question after that.
    return m_queuedAnswers.isEmpty() ? m_defaultAnswer : m_queuedAnswers.takeFirst();
}

void VqAnswerProvider::acknowledge(BoxKind kind, const QString &title, const QString &text)
{
    m_askedBoxes.append({kind, title, text});
}

QString VqAnswerProvider::existingFolder(QWidget *parent, const QString &title, const QString &startFolder)
{
    if (VqAnswerProvider *answers = installed()) {
        return pathAnswer(answers->answer(BoxKind::FolderDialog, title, startFolder));
    }
    return QFileDialog::getExistingDirectory(parent, title, existingStart(startFolder), QFileDialog::ShowDirsOnly);
}

QString VqAnswerProvider::openFileName(QWidget *parent, const QString &title, const QString &startFolder,
                                       const QString &filter)
{
    if (VqAnswerProvider *answers = installed())
        return pathAnswer(answers->answer(BoxKind::OpenFileDialog, title, filter));
    return QFileDialog::getOpenFileName(parent, title, existingStart(startFolder), filter, nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

QStringList VqAnswerProvider::openFileNames(QWidget *parent, const QString &title, const QString &startFolder,
                                           const QString &filter)
{
    if (VqAnswerProvider *answers = installed()) {
        const QVariant answer = answers->answer(BoxKind::OpenFileDialog, title, filter);
        if (answer.typeId() == QMetaType::QStringList)
            return answer.toStringList();
        const QString path = pathAnswer(answer);
        // An empty list, not a list holding one empty path, is what tells the caller of a cancel.
        return path.isEmpty() ? QStringList() : QStringList{path};
    }
    return QFileDialog::getOpenFileNames(parent, title, existingStart(startFolder), filter, nullptr,
                                         QFileDialog::DontUseNativeDialog);
}
