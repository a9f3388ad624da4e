#pragma once
#include "delegates/VqGraphicsItemDelegate.h"

#include <QtGlobal>

class QGraphicsTextItem;
class VqGraphicsTextItem;

/// The delegate of a text item: rotatable, duplicable, resized in width only,
/// with a thicker top band. It has what the text item and the page rely on;
/// the font, colour, size and alignment buttons and the editable switch are
/// not built yet.
class VqGraphicsTextItemDelegate final : public VqGraphicsItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqGraphicsTextItemDelegate)
public:
    /// textItem is the decorated item (not owned); its Editable data becomes true.
    VqGraphicsTextItemDelegate(VqGraphicsTextItem *textItem, QObject *parent);
    ~VqGraphicsTextItemDelegate() override;

    /// Adapts the text to its page's background: on a dark page black text and
    /// a black default colour turn white, on a light page white ones turn black;
    /// other colours stay. Not an edit the user undoes: the document's undo
    /// history is cleared. Nothing when the item is in no page.
    void recolor();
    /// The width the text tool bar's buttons span, the least width of the text:
    /// 120 scene units (five buttons of 24).
    qreal controlsWidth() const;

public Q_SLOTS:
    /// The document's contents changed: the controls follow the text's new size.
    void contentsChanged();

private:
    QGraphicsTextItem *m_textItem; // not owned: the delegated item
};
