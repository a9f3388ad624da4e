#pragma once
#include <QStringList>
#include <QStyledItemDelegate>

class QAbstractItemModel;
class QModelIndex;
class QObject;
class QString;
class QStyleOptionViewItem;
class QWidget;

/// Edits a document's or folder's name in place, in the name column of the
/// documents tree seen through its sort proxy. The line edit turns pink while
/// a sibling of the same kind bears the typed name, and such a name is never
/// written.
class VqDocumentTreeItemDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDocumentTreeItemDelegate)
public:
    explicit VqDocumentTreeItemDelegate(QObject *parent = nullptr);
    ~VqDocumentTreeItemDelegate() override;

    /// A line edit for column 0 of a model that is a sort proxy over the
    /// documents tree; null otherwise.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    /// Writes the name through the edit role, only when the validator accepts it.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private Q_SLOTS:
    void commitAndCloseEditor();
    void processChangedText(const QString &text);
    /// Whether text is none of the edited item's siblings' names (exact case, any kind).
    bool validateString(const QString &text);

private:
    // The names of the edited item's siblings, refilled by each createEditor().
    mutable QStringList m_existingNames;
};
