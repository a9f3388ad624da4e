#pragma once
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QWidget;

/// The "Document updater": says how many document files need an update, asks
/// for a backup folder and hands the update itself to the receiver of
/// updateFiles(), showing the progress and result it reports back.
class VqUpdateDlg final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqUpdateDlg)
public:
    VqUpdateDlg(QWidget *parent, int nbFiles, const QString &backupPath);
    ~VqUpdateDlg() override;

    /// The backup folder as the user left it in the field.
    QString backupPath() const;

public Q_SLOTS:
    /// Hides the dialog and tells the user the result in an information box of the main window.
    void onFilesUpdated(bool bResult);

Q_SIGNALS:
    /// The user confirmed the update; the receiver runs it.
    void updateFiles();

private Q_SLOTS:
    void transitioningFile(const QString &fileName);
    void onBrowse();
    void onUpdate();

private:
    QLabel *progressLabel();

    QStackedWidget *m_stack;        // child
    QWidget *m_questionPage;        // child of the stack
    QWidget *m_progressPage;        // child of the stack
    QLineEdit *m_backupPathField;   // child of the question page
    QLabel *m_progressLabel = nullptr; // child of the progress page, made when the update starts
};
