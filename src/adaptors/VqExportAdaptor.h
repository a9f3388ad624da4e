#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QAction;
class QModelIndex;
class VqDocumentProxy;

/// One way of writing documents out: its menu text, its file extension, how it
/// asks the user for a target and how it writes a document there. Verbose from
/// construction: progress and results then go to the status line.
class VqExportAdaptor : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqExportAdaptor)
public:
    explicit VqExportAdaptor(QObject *parent = nullptr);
    ~VqExportAdaptor() override;

    /// Translated menu text.
    virtual QString exportName() const = 0;
    /// The file extension with its dot; empty by default.
    virtual QString exportExtension() const;
    /// The whole export with its dialogs; nothing for an empty document where one is needed.
    virtual void persist(const std::shared_ptr<VqDocumentProxy> &document) = 0;
    /// Writes document to fileName without any dialog. The target is replaced
    /// only once the new file is complete; false when anything failed, the old
    /// file then left as it was. False by default.
    virtual bool persistToFile(const std::shared_ptr<VqDocumentProxy> &document, const QString &fileName);
    /// Whether the menu action is enabled for a row of the document tree; false by default.
    virtual bool isAvailableFor(const QModelIndex &index);
    virtual void setVerbose(bool verbose);
    virtual bool isVerbose() const;
    /// Asks for a file name with dialogTitle and exports there, showing the
    /// result when verbose; a folder that is not writable is refused with a box.
    virtual void persistWithFileDialog(const std::shared_ptr<VqDocumentProxy> &document, const QString &dialogTitle);

    /// The file the user chose for document, exportExtension() appended unless
    /// its suffix is that already (case-sensitive); empty when cancelled.
    QString askForFileName(const std::shared_ptr<VqDocumentProxy> &document, const QString &title);
    /// The chosen folder, "/" and the document's Subject, a blank, its Lesson
    /// and exportExtension(); empty when cancelled.
    QString askForDirName(const std::shared_ptr<VqDocumentProxy> &document, const QString &title);
    /// Shows the messages in a window that closes itself; nothing for an empty list.
    void showWarningsDialog(const QStringList &messages);
    /// action is not owned.
    void setAssociatedAction(QAction *action);
    QAction *associatedAction() const;

protected:
    /// A valid row of a document, and a valid row of a folder, of the document tree.
    static bool isDocumentRow(const QModelIndex &index);
    static bool isFolderRow(const QModelIndex &index);
    /// The status line text when verbose.
    void showVerboseMessage(const QString &message, bool showSpinningWheel = false) const;

private:
    /// The save-file dialog, or the answer provider's path; empty when cancelled.
    static QString savedFileName(const QString &title, const QString &defaultPath);
    static QString chosenFolder(const QString &title, const QString &startFolder);
    /// A modal box without parent: the title "Export failed" and a critical icon.
    static void showExportFailedBox(const QString &text);

    bool m_verbose = true;
    QAction *m_associatedAction = nullptr; // not owned
};
