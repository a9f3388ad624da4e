/*
 * Renames nodes of the documents tree in place. createEditor() gathers the siblings of the edited
 * node and gives the line edit a validator built on them; each text change recolours the editor,
 * and both paths that commit a name ask isAcceptable() first. setModelData() writes to the model
 * the view shows, so the proxy passes the text on to the tree's own setData(). The end of editing
 * requests a reorder of the documents, whether or not a name was written.
 */
#include "documents/VqDocumentTreeItemDelegate.h"

#include "documents/VqDocumentController.h"
#include "documents/VqDocumentTreeModel.h"
#include "documents/VqDocumentTreeNode.h"
#include "documents/VqValidator.h"

#include "app/VqApplication.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStyleOptionViewItem>
#include <QValidator>
#include <QWidget>

namespace {
// Set on an editor once its text went to the model: the view commits on Enter
// and focus loss too, and the editingFinished that follows must not commit again.
constexpr char committedProperty[] = "vqCommitted";

// An editor without a validator counts as not acceptable. validate() takes its arguments by
// non-const reference, so it gets copies and the typed text stays as it is.
bool isAcceptable(const QLineEdit *editor)
{
    QString text = editor->text();
    int position = 0;
    return editor->validator() && editor->validator()->validate(text, position) == QValidator::Acceptable;
}
} // namespace

VqDocumentTreeItemDelegate::VqDocumentTreeItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

VqDocumentTreeItemDelegate::~VqDocumentTreeItemDelegate() = default;

QWidget *VqDocumentTreeItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                                  const QModelIndex &index) const
{
    Q_UNUSED(option)
    if (index.column() != 0)
        return nullptr;
    m_existingNames.clear();
    const auto *proxy = qobject_cast<const QSortFilterProxyModel *>(index.model());
    const auto *tree = proxy ? qobject_cast<const VqDocumentTreeModel *>(proxy->sourceModel()) : nullptr;
    if (!tree)
        return nullptr;
    const QModelIndex sourceIndex = proxy->mapToSource(index);
    m_existingNames = tree->childNames(sourceIndex.parent(), false);
    // Only one entry goes, so a sibling bearing the very same name still counts as taken.
    m_existingNames.removeOne(sourceIndex.data(Qt::DisplayRole).toString());
    VqDocumentTreeNode *node = tree->nodeFromIndex(sourceIndex);
    QList<VqDocumentTreeNode *> siblings = tree->childNodes(sourceIndex.parent());
    siblings.removeOne(node);

    auto *editor = new QLineEdit(parent);
    editor->setValidator(new VqValidator(siblings, node->nodeType(), editor));
    // One delegate may serve several editors, hence the comparison. With the editor as context
    // object the connection ends when the editor is destroyed.
    connect(this, &QAbstractItemDelegate::commitData, editor, [editor](QWidget *committed) {
        if (committed == editor)
            editor->setProperty(committedProperty, true);
    });
    connect(editor, &QLineEdit::editingFinished, this, &VqDocumentTreeItemDelegate::commitAndCloseEditor);
    connect(editor, &QLineEdit::textChanged, this, &VqDocumentTreeItemDelegate::processChangedText);
    return editor;
}

void VqDocumentTreeItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *lineEdit = qobject_cast<QLineEdit *>(editor);
    if (index.column() != 0 || !lineEdit)
        return;
    // Setting a different text emits textChanged, so the editor has its colour before the first
    // key is typed.
    lineEdit->setText(index.data(Qt::DisplayRole).toString());
    lineEdit->selectAll();
}

void VqDocumentTreeItemDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                              const QModelIndex &index) const
{
    const auto *lineEdit = qobject_cast<const QLineEdit *>(editor);
    if (lineEdit && isAcceptable(lineEdit))
        model->setData(index, lineEdit->text(), Qt::EditRole);
}

void VqDocumentTreeItemDelegate::commitAndCloseEditor()
{
    auto *lineEdit = qobject_cast<QLineEdit *>(sender());
    // sender() is null when the slot is called directly rather than through a signal.
    if (!lineEdit)
        return;
    // An editor the view let go is hidden first, and loses its focus on the way.
    if (isAcceptable(lineEdit) && !lineEdit->isHidden() && !lineEdit->property(committedProperty).toBool())
        Q_EMIT commitData(lineEdit);
    // Runs for a refused name and for one the view has already committed, too.
    if (VqApplication::documentController)
        Q_EMIT VqApplication::documentController->reorderDocumentsRequested();
}

void VqDocumentTreeItemDelegate::processChangedText(const QString &text)
{
    Q_UNUSED(text) // the editor's own text, which isAcceptable() reads
    auto *lineEdit = qobject_cast<QLineEdit *>(sender());
    // Without a validator isAcceptable() is false for every text, and the editor would stay pink.
    if (!lineEdit || !lineEdit->validator())
        return;
    lineEdit->setStyleSheet(isAcceptable(lineEdit) ? QStringLiteral("background-color: #FFFFFF;")
                                                   : QStringLiteral("background-color: #FFB3C8;"));
}

bool VqDocumentTreeItemDelegate::validateString(const QString &text)
{
    return !m_existingNames.contains(text);
}
