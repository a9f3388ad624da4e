#pragma once
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class VqBoardController;
class VqMessageWindow;
class VqRunningBoard;

/// A running board over the test's repository for imports, with a folder for
/// the files to import and a count of the times the board was disabled or
/// enabled again.
class VqImportFixture final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqImportFixture)
public:
    VqImportFixture();
    ~VqImportFixture() override;

    /// Whether the board runs and the file folder exists.
    bool isReady() const;
    /// The path of name in the folder of files to import.
    QString filePath(const QString &name) const;
    /// The status text shown last.
    QString lastMessage() const;
    /// The board's status message window.
    const VqMessageWindow *messageWindow() const;
    VqBoardController &board();
    /// How often the board's view was disabled or enabled.
    int boardEnablingChanges() const;
    bool isBoardEnabled() const;

    /// A PNG of size filled with one colour; false when it cannot be written.
    static bool writePng(const QString &path, const QSize &size);
    /// The document folders of the repository.
    static QStringList repositoryFolders();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTemporaryDir m_files;
    std::unique_ptr<VqRunningBoard> m_board;
    int m_enablingChanges = 0;
};
