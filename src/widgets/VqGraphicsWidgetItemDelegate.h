#pragma once
#include "delegates/VqGraphicsItemDelegate.h"

class QAction;
class QMenu;
class VqGraphicsWidgetItem;

/// The delegate of a web widget on a page: resizable, duplicable, with the
/// layer buttons and aspect-ratio corner drags. Its menu adds "Frozen" and,
/// for widgets that may float as tools, "Transform as Tool "; its "Web
/// Inspector" entry inspects the widget's page, and removing the widget tells
/// the page first.
class VqGraphicsWidgetItemDelegate final : public VqGraphicsItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqGraphicsWidgetItemDelegate)
public:
    /// widget is the decorated item (not owned: it owns the delegate).
    explicit VqGraphicsWidgetItemDelegate(VqGraphicsWidgetItem *widget);
    ~VqGraphicsWidgetItemDelegate() override;

    /// The decorated widget; null when the delegate has no widget item.
    VqGraphicsWidgetItem *widgetItem() const;

    /// The base controls; the frame of a resizable widget resizes it instead of scaling it.
    void createControls() override;
    /// Closes the widget's inspector and lets its page know of the removal
    /// before the base takes it off the page.
    void remove(bool canUndo) override;

protected Q_SLOTS:
    /// Opens the web inspector on the widget's page.
    void gotoContentSource() override;

protected:
    void buildMenu(QMenu *menu) override;
    /// The base states; "Frozen" follows the widget's frozen state.
    void updateMenuState() override;

private Q_SLOTS:
    /// "Frozen": freezes the widget on its snapshot, or brings its page back.
    void freeze(bool frozeon);
    /// "Transform as Tool ": the board moves the widget into a tool window over the control view.
    void pin();

private:
    QAction *m_frozenAction = nullptr; // entries of the base's menu; null until it is built
    QAction *m_toolAction = nullptr;   // also null for widgets that may not be tools
};
