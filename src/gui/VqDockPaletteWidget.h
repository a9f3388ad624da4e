#pragma once
#include <QPixmap>
#include <QString>
#include <QWidget>

/// Modes in which a dock palette offers its tabs.
enum eVqDockPaletteWidgetMode {
    eVqDockPaletteWidgetMode_Board = 0,
    eVqDockPaletteWidgetMode_Web = 1,
    eVqDockPaletteWidgetMode_Documents = 2,
    eVqDockPaletteWidgetMode_Desktop = 3
};

/// The base of every page a dock palette shows as a tab.
class VqDockPaletteWidget : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDockPaletteWidget)
public:
    VqDockPaletteWidget(QWidget *parent = nullptr, const char *name = "VqDockPaletteWidget");
    ~VqDockPaletteWidget() override;

    QPixmap iconToRight() const { return m_iconToRight; }
    QPixmap iconToLeft() const { return m_iconToLeft; }
    /// Not translated: the palette remembers the selected tab by it.
    QString name() const { return m_name; }
    bool visibleState() const { return m_visibleState; }
    void setVisibleState(bool state) { m_visibleState = state; }

    virtual bool shownInMode(eVqDockPaletteWidgetMode mode) = 0;

public Q_SLOTS:
    /// Visible exactly in the modes the tab is shown in.
    void slot_changeMode(eVqDockPaletteWidgetMode newMode);

Q_SIGNALS:
    void hideTab(VqDockPaletteWidget *widget);
    void showTab(VqDockPaletteWidget *widget);

protected:
    QPixmap m_iconToRight;
    QPixmap m_iconToLeft;
    QString m_name;
    bool m_visibleState = false;
};
