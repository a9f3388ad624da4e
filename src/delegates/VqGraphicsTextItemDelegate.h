#pragma once
#include "delegates/VqGraphicsItemDelegate.h"

#include <QString>
#include <QStringList>
#include <QTextCursor>
#include <QtGlobal>

class AlignTextButton;
class QAction;
class QFontDialog;
class QGraphicsTextItem;
class QMenu;
class VqGraphicsTextItem;

/// The delegate of a text item: rotatable, duplicable, resized in width only,
/// with a thicker top band. Its tool-bar row holds the font, colour, smaller,
/// larger and alignment buttons; its menu an "Editable" entry. The formatting
/// commands work through the item's text cursor, so a selection limits what
/// they change. It keeps a snapshot of the text (cursor and HTML) that the
/// alignment button's mixed state puts back.
class VqGraphicsTextItemDelegate final : public VqGraphicsItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqGraphicsTextItemDelegate)
public:
    enum class SizeChangeMode { Add = 0, Multiply = 1 };

    /// Points one click on the larger or smaller button adds or takes away.
    static constexpr int sizeStep = 5;

    /// textItem is the decorated item (not owned); its Editable data becomes true.
    VqGraphicsTextItemDelegate(VqGraphicsTextItem *textItem, QObject *parent);
    ~VqGraphicsTextItemDelegate() override;

    VqGraphicsTextItem *textItem() const;
    /// VqItemDataKey::Editable of the item.
    bool isEditable() const;

    /// The base controls, then the five text buttons (once); the frame resizes the text.
    void createControls() override;
    bool mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    bool mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    /// Also updates the alignment button.
    bool mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    bool keyPressEvent(QKeyEvent *event) override;
    /// Updates the alignment button when the item has the keyboard focus. True.
    bool keyReleaseEvent(QKeyEvent *event) override;
    /// Losing the selection clears a text selection (keeping the cursor) and
    /// takes the snapshot.
    QVariant itemChange(QGraphicsItem::GraphicsItemChange change, const QVariant &value) override;

    /// The width of the tool-bar row, from the left edge of its leftmost
    /// button to the right edge of its rightmost (untransformed button widths);
    /// 0 without controls. The least width of the text.
    qreal controlsWidth() const;

    /// Multiplies every font size of the selection (of the whole text without
    /// one) by factor, rounded to hundredths: what the page reader does to text
    /// written at another resolution. Leaves the settings alone.
    void scaleTextSize(qreal factor);
    /// Adds value to or multiplies by it every font size of the selection (of
    /// the whole text without one), run by run, truncated, never below 1;
    /// pixel-sized runs change their pixel size. Keeps families, styles,
    /// colours and the selection. The user's change: "Board/FontPointSize"
    /// receives the point size at the cursor before the change.
    void changeTextSize(qreal value, SizeChangeMode mode);
    /// Adapts the text to its page's background: on a dark page black text and
    /// a black default colour turn white, on a light page white ones turn black;
    /// other colours stay. Works on the selection, else on the whole text. Not
    /// an edit the user undoes. Nothing when the item is in no page.
    void recolor();

    /// Filters the font dialog's family list to the offered families
    /// (isOfferedFontFamily()) and disables its writing-system selector.
    void customizeFontDialog(QFontDialog *dialog) const;
    /// Whether the font dialog offers family: names starting with one of the
    /// core families or "Liberation" (without regard to case), or with one of
    /// customFamilies (with regard to case).
    static bool isOfferedFontFamily(const QString &family, const QStringList &customFamilies);

    /// Takes the snapshot: cursor anchor, position and the document as HTML.
    void saveTextState();
    /// Puts the snapshot's HTML back and selects its range again.
    void restoreTextState();
    /// Whether the cursor's selection (if any) lies within one paragraph.
    bool isSelectionInOneBlock() const;
    /// Shows the alignment of the paragraph at the cursor, or the mixed state
    /// (taking the snapshot) when the selection spans paragraphs.
    void updateAlignmentButtonState();
    /// Null while the controls do not exist.
    AlignTextButton *alignButton() const;

public Q_SLOTS:
    /// Marks the item's page modified; the controls follow the text's new size.
    void contentsChanged();
    /// Editing with mouse and keyboard, or no interaction at all (the cursor
    /// goes to the start, without a selection).
    virtual void setEditable(bool editable);

private Q_SLOTS:
    /// The font dialog (answered by the page context when it answers in place
    /// of the user): the chosen font goes to the selection and to the font settings.
    void pickFont();
    /// The colour dialog, likewise: the chosen colour goes to the selection,
    /// and to the default text colour when nothing or everything is selected.
    void pickColor();
    void decreaseSize();
    void increaseSize();
    void alignButtonProcess();
    void onCursorPositionChanged(const QTextCursor &cursor);
    void onModificationChanged(bool changed);

protected:
    void freeButtons() override;
    /// The base entries, then "Editable".
    void buildMenu(QMenu *menu) override;

private:
    /// The dialogs open only for an item on a page shown in a view.
    bool canOpenDialogs() const;
    /// Applies the size change; returns the point size found at the cursor before it.
    int applySizeChange(qreal value, SizeChangeMode mode);
    /// The item selected, focused and its page modified, after a dialog's change.
    void finishDialogChange();

    VqGraphicsTextItem *m_textItem; // not owned: the delegated item
    DelegateButton *m_fontButton = nullptr;         // children of the frame; null without controls
    DelegateButton *m_colorButton = nullptr;
    DelegateButton *m_decreaseSizeButton = nullptr;
    DelegateButton *m_increaseSizeButton = nullptr;
    AlignTextButton *m_alignButton = nullptr;
    QAction *m_editableAction = nullptr;            // in the menu, null until it is built
    bool m_mousePressed = false;
    int m_lastPosition = 0;
    int m_lastAnchor = 0;
    QString m_lastHtml;
};
