#pragma once
#include <QStringList>

class VqGraphicsScene;

/// What a user or a page file would notice of a page, as sorted text lines,
/// so that two pages compare with QCOMPARE and a difference names the item.
///
/// The page line: uuid, dark flag, background kind, grid size, intermediate
/// lines, nominal size. One line per top-level item and per polygon of a
/// strokes group: type, uuid, scene transform entries and z value in the short
/// form (what survives single-precision reading), LayerKind, Locked,
/// HiddenOnDisplay, background object; polygons also their points, fill rule,
/// brush colour as "#rrggbb" with alpha in two decimals, and both page colours.
/// What the file format does not keep is left out by design: the uuids of
/// group containers (new at every read; a group is described by its members'
/// uuids), of the pieces of strokes without pressure and of lines (new at
/// every read), and the scene rectangle.
class VqPageDescription final
{
public:
    VqPageDescription() = delete;

    static QStringList describe(VqGraphicsScene &page);
};
