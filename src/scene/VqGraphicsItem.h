#pragma once
#include <QPixmap>
#include <QUuid>
#include <QVariant>
#include <QtGlobal>

#include <initializer_list>

class QGraphicsItem;
class QString;
class VqGraphicsItemDelegate;

/// Base of every board item that has a delegate (the per-item interaction
/// layer). Owns the delegate. Its static helpers read and write the item data
/// (VqItemDataKey) of any QGraphicsItem, reading it through itemData(); their
/// item must not be null.
class VqGraphicsItem
{
public:
    VqGraphicsItem();
    /// Deletes the delegate.
    virtual ~VqGraphicsItem();
    Q_DISABLE_COPY_MOVE(VqGraphicsItem)

    /// The item's VqItemType number, the same as its QGraphicsItem::type().
    virtual int type() const = 0;
    /// Deletes the item's own files (images, SVG, media) from documentFolder,
    /// the folder of the document of the page that deletes the item for good.
    /// An empty documentFolder (a page without document) deletes nothing.
    /// The base does nothing; a group container passes the call to its members.
    virtual void deleteSourceFile(const QString &documentFolder);

    /// Takes ownership; called once by each item constructor. A previous
    /// delegate is not deleted.
    void setDelegate(VqGraphicsItemDelegate *delegate);
    /// Null before setDelegate().
    VqGraphicsItemDelegate *delegate() const;
    /// Through the delegate's remove(canUndo): takes the item off its page and,
    /// with canUndo, records the removal. Without a delegate nothing happens.
    void remove(bool canUndo);

    /// The item's data under key as the calling thread must read it: from the
    /// VqItemDataSnapshot installed for this thread when there is one (a page
    /// copy being written on the repository's writer thread), else
    /// item->data(key), which only the GUI thread may call.
    static QVariant itemData(const QGraphicsItem *item, int key);
    /// QGraphicsItem::setZValue(z), then VqItemDataKey::StoredZValue = z.
    static void assignZValue(QGraphicsItem *item, qreal z);
    /// VqItemDataKey::StoredZValue: the item's place in its z-layer, which its
    /// z value leaves while it is shown selected; 0 when never assigned.
    static qreal storedZValue(const QGraphicsItem *item);
    /// VqItemDataKey::LayerKind: a VqItemLayer number, 0 when never set.
    static int layerKind(const QGraphicsItem *item);
    static bool isRotatable(const QGraphicsItem *item);
    static bool isFlippable(const QGraphicsItem *item);
    static bool isLocked(const QGraphicsItem *item);
    static bool isHiddenOnDisplay(const QGraphicsItem *item);
    /// VqItemDataKey::Uuid read as text: the null uuid when it is missing,
    /// unparsable or the null uuid's text, else the parsed uuid.
    static QUuid uuidFromData(const QGraphicsItem *item);
    /// The delegate of a board item, chosen by its type number alone (no RTTI):
    /// Pixmap, Svg, Media, Video, Audio, Text, Curtain, StrokesGroup,
    /// GroupContainer and Widget items; null for every other type, PDF included.
    static VqGraphicsItemDelegate *delegateOf(QGraphicsItem *item);

    /// The common part of the items' and tools' copyParametersTo(): copy gets
    /// item's position, transform and z value and the listed item data keys,
    /// and becomes movable and selectable.
    static void copyPlacement(const QGraphicsItem *item, QGraphicsItem *copy,
                              std::initializer_list<int> dataKeys);
    /// The picture under the pointer while an item is dragged: picture scaled to
    /// 100 pixels wide, its proportions kept; a null pixmap for an empty picture.
    static QPixmap dragPicture(const QPixmap &picture);

private:
    VqGraphicsItemDelegate *m_delegate = nullptr; // owned
};
