#pragma once
#include "scene/VqGraphicsItem.h"
#include "scene/VqItem.h"
#include "scene/VqItemEnums.h"
#include "scene/VqResizableGraphicsItem.h"

#include <QColor>
#include <QFont>
#include <QGraphicsTextItem>
#include <QString>
#include <QTextCursor>
#include <QTime>

/// A block of rich text on a page, typed into in place. Its box is the text
/// width (at least the text delegate's controls' width) by the text height (at
/// least one line); both in item coordinates. Each edit the text document
/// records is handed to the page's undo history through textUndoCommandAdded().
/// A new item is selectable, editable, rotatable but not flippable, with a new
/// uuid; its text height is 0 until the first layout or a copy sets it.
class VqGraphicsTextItem final : public QGraphicsTextItem,
                                 public VqItem,
                                 public VqResizableGraphicsItem,
                                 public VqGraphicsItem
{
    Q_OBJECT
public:
    explicit VqGraphicsTextItem(QGraphicsItem *parent = nullptr);
    ~VqGraphicsTextItem() override;

    int type() const override { return VqItemType::Text; }

    /// The colour the next new text gets; black at start. The text delegate
    /// sets it, the board resets it for another document, applyDefaultFormat()
    /// adapts it to the background.
    static QColor lastUsedTextColor;

    void setUuid(const QUuid &uuid) override;
    /// A new text item (own new uuid) and copyParametersTo().
    VqItem *deepCopy() override;
    /// Text, box, placement, flags, item data, source and z values; only to a
    /// text item.
    void copyParametersTo(VqItem *copy) const override;
    std::shared_ptr<VqGraphicsScene> sharedScene() const override;

    /// From (0, 0): text width x text height.
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    /// Without Qt's selection and focus frames. On the board's control view an
    /// unselected item leaves editing and, when empty, shows a grey placeholder.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    /// Sets the larger of width and the text delegate's controlsWidth() (0 with
    /// another delegate). Hides QGraphicsTextItem::setTextWidth().
    void setTextWidth(qreal width);
    /// The larger of height and one line of font() plus twice the document
    /// margin; then repaints and takes the keyboard focus.
    void setTextHeight(qreal height);
    qreal textHeight() const;

    using VqResizableGraphicsItem::resize;
    /// setTextWidth(width); the height follows the document (height is ignored);
    /// the delegate re-places its handles.
    void resize(qreal width, qreal height) override;
    /// (text width, text height).
    QSizeF size() const override;

    /// Pixel size / point size of the first character's font; 0 without a text
    /// cursor or for a zero point size.
    qreal pixelsPerPoint() const;
    /// The only folder the text's pictures may come from (besides data: URIs);
    /// a page's text takes its document's folder when it enters the page.
    void setResourceFolder(const QString &folder);
    /// Marks the item's page modified; nothing outside a page.
    void setSceneModified();
    /// Editor interaction when active, mouse selection only otherwise.
    void setTextEditorActive(bool active);
    /// Selecting first creates the delegate's controls (frame in resize mode 1).
    /// Hides QGraphicsItem::setSelected(); callers holding a VqGraphicsTextItem reach it.
    void setSelected(bool selected);
    /// The text delegate's recolor() (the page's background changed).
    void recolor();
    /// The text delegate's scaleTextSize(): every font size times factor.
    void scaleTextSize(qreal factor);
    /// Gives the text the default font (at the settings' point size) and
    /// lastUsedTextColor adapted to the dark-background setting (black and white
    /// swap; the class value changes too), fits the item to its content and
    /// marks the page modified.
    void applyDefaultFormat();
    /// The font settings: family, style name, bold, italic, point size (each only when set).
    static QFont defaultFont();

    /// The text colours kept for the two page backgrounds; invalid until the
    /// text delegate sets them. The page file stores them.
    QColor colorOnDarkBackground() const;
    void setColorOnDarkBackground(const QColor &color);
    QColor colorOnLightBackground() const;
    void setColorOnLightBackground(const QColor &color);

Q_SIGNALS:
    /// The text document recorded an undo step.
    void textUndoCommandAdded(VqGraphicsTextItem *textItem);

protected:
    /// Ignored: dragging over the text does not move the cursor.
    void dragMoveEvent(QGraphicsSceneDragDropEvent *event) override;
    /// Bold, italic and underline sequences toggle that property of the
    /// selection and mark the page modified; other keys go to the base class.
    /// A key the delegate rejects goes nowhere.
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    /// With the play tool the text is only read. Otherwise the delegate and a
    /// group container see the press first; then, in an editable text, a
    /// click starts editing, a double click selects the word and a triple
    /// click the whole text.
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    /// The release of a double or triple click keeps its selection.
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private Q_SLOTS:
    void undoCommandAdded();
    void documentSizeChanged(const QSizeF &newSize);

private:
    /// The delegate's controls, with the frame in the text resize mode; none
    /// while the item is in no scene.
    void createResizeControls();
    /// Draws the text as the item draws it when unselected, from a copy laid
    /// out on this thread. Off the GUI thread (a thumbnail on a worker) the
    /// item's own layout holds the GUI thread's font engines.
    void paintLaidOutAnew(QPainter *painter, const QStyleOptionGraphicsItem *option) const;
    /// Whether widget is the viewport of the board's interactive view.
    bool isOnBoardView(const QWidget *widget) const;
    /// Counts the press into the current click series (1, 2, 3, then 1 again).
    void countClick();
    void selectAtCursor(QTextCursor::SelectionType selection);

    QString m_placeholder;
    qreal m_textHeight = 0;
    quint32 m_clickCount = 0;
    QTime m_lastPressTime;
    QColor m_colorOnDarkBackground;
    QColor m_colorOnLightBackground;
};
