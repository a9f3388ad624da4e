#pragma once
#include <QGraphicsItem>

// The numbers by which every subsystem recognises and classifies board items.
//
// VqItemType and VqItemDataKey are plain int constants, not enum classes: Qt
// takes them as ints (QGraphicsItem::type(), setData(int, ...)), and every
// comparison with item->type() or item->data() stays cast-free.

/// QGraphicsItem::type() of each board item class. Offsets 16, 19 and 21 are unused.
namespace VqItemType {
inline constexpr int Polygon = QGraphicsItem::UserType + 1;
inline constexpr int Pixmap = QGraphicsItem::UserType + 2;
inline constexpr int Svg = QGraphicsItem::UserType + 3;
inline constexpr int DelegateButton = QGraphicsItem::UserType + 4;
inline constexpr int Media = QGraphicsItem::UserType + 5;
inline constexpr int Video = QGraphicsItem::UserType + 6;
inline constexpr int Audio = QGraphicsItem::UserType + 7;
inline constexpr int PDF = QGraphicsItem::UserType + 8;
inline constexpr int Text = QGraphicsItem::UserType + 9;
inline constexpr int Curtain = QGraphicsItem::UserType + 10;
inline constexpr int Ruler = QGraphicsItem::UserType + 11;
inline constexpr int Compass = QGraphicsItem::UserType + 12;
inline constexpr int Protractor = QGraphicsItem::UserType + 13;
inline constexpr int StrokesGroup = QGraphicsItem::UserType + 14;
inline constexpr int Triangle = QGraphicsItem::UserType + 15;
inline constexpr int Cache = QGraphicsItem::UserType + 17;
inline constexpr int GroupContainer = QGraphicsItem::UserType + 18;
inline constexpr int Widget = QGraphicsItem::UserType + 20;
inline constexpr int Axes = QGraphicsItem::UserType + 22;
inline constexpr int SelectionFrame = QGraphicsItem::UserType + 23;
} // namespace VqItemType

/// Keys of QGraphicsItem::data() under which board items keep shared values.
/// A key an item never wrote reads as an invalid QVariant (false, 0, "").
namespace VqItemDataKey {
inline constexpr int LayerKind = 0;         ///< int, a VqItemLayer value
inline constexpr int Locked = 1;            ///< bool
inline constexpr int Editable = 2;          ///< bool, text items
inline constexpr int StoredZValue = 3;      ///< qreal, the z value last assigned by VqGraphicsItem::assignZValue
inline constexpr int ZLayer = 4;            ///< int, a VqZLayer value
inline constexpr int Uuid = 5;              ///< QUuid, equal to VqItem::uuid()
inline constexpr int Flippable = 6;         ///< bool, written by the delegate's flags
inline constexpr int Rotatable = 7;         ///< bool, written by the delegate's flags
inline constexpr int BackgroundCapable = 8; ///< bool, "Set as background" is offered
inline constexpr int HiddenOnDisplay = 9;   ///< bool, not shown on the audience's screen
inline constexpr int Count = 10;            ///< the keys are 0 to Count - 1: a new key takes Count's number
} // namespace VqItemDataKey

/// The kind of a board item, stored as an int under VqItemDataKey::LayerKind.
enum class VqItemLayer : int {
    Background = -2000, ///< the page background object
    Object = -1000,     ///< pictures, SVG, PDF, text, media, strokes groups, group containers
    Drawing = 0,        ///< stroke polygons
    Tool = 1000,        ///< drawing tools, mask, pointer spot
    Control = 2000,     ///< delegate controls and frames, selection frame, cursor circles
};

/// The z band of an item, stored as an int under VqItemDataKey::ZLayer; each
/// band's range of z values is handed out by VqZLayerController.
enum class VqZLayer : int {
    None = 0,
    BackgroundObject = 1,
    Object = 2,
    Drawing = 3,
    Reserved = 4,
    DrawingTool = 5,
    ToolCursor = 6,
    Curtain = 7,
    Pointer = 8,
    Cache = 9,
    SelectedItem = 10,
    SelectionFrame = 11,
};
