#pragma once
#include "gui/VqPropertyPalette.h"

#include <QList>
#include <QPointer>

class QAction;
class QString;
class VqToolbarButtonGroup;

/// The base of the desktop mode's pen, marker and eraser palettes: a row
/// palette that keeps clear of the board's right dock. Each pick in a derived
/// palette applies the value and closes the palette.
class VqDesktopPropertyPalette : public VqPropertyPalette
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDesktopPropertyPalette)
public:
    /// rightPalette (may be null, not owned) is the board's right dock.
    VqDesktopPropertyPalette(QWidget *parent, QWidget *rightPalette);
    ~VqDesktopPropertyPalette() override;

protected:
    int rightMarginInParent() const override;

    /// Adds the colour row and the line width row of the pen and the marker;
    /// name prefixes their buttons' object names.
    void addColorAndWidthRows(const QString &name);
    /// A row of the main window's actions, captionless, made in the board tool
    /// bar as every button group is; the caller adds it to the layout.
    static VqToolbarButtonGroup *makeRow(const QList<QAction *> &actions, const QString &name);

private:
    QPointer<QWidget> m_rightPalette; // not owned
};
