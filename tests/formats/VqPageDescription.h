#pragma once
#include <QString>
#include <QStringList>

class QColor;
class VqGraphicsScene;

/// What a user or a page file would notice of a page, as sorted text lines,
/// so that two pages compare with QCOMPARE and a difference names the item.
///
/// The page line: uuid, dark flag, background kind, grid size, intermediate
/// lines, nominal size. One line per top-level item and per member of a
/// group container: type, uuid, scene transform entries and z value in the
/// short form (what survives single-precision reading), LayerKind, Locked,
/// HiddenOnDisplay, background object; pictures, SVG and PDF pages also their
/// size (PDF pages their page number). One line per polygon of a strokes
/// group: uuid, scene transform, points, fill rule, brush colour as "#rrggbb"
/// with alpha in two decimals, and both page colours.
/// What the file format does not keep is left out on purpose: the uuids of
/// group containers (new at every read; a group is described by its members'
/// uuids), of the pieces of strokes without pressure and of lines (new at
/// every read), the z value of pieces inside a "g" (the group carries it), a
/// line's strokes group (a line has none in the file: it is described by its
/// polygon, z value included), and the scene rectangle.
class VqPageDescription final
{
public:
    VqPageDescription() = delete;

    static QStringList describe(VqGraphicsScene &page);
    /// "#rrggbb/a.aa": the colour's name and its alpha in two decimals; "invalid"
    /// for an invalid colour.
    static QString colorText(const QColor &color);
};
