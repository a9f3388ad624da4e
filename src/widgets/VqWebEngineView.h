#pragma once
#include <QMainWindow>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineView>

class QContextMenuEvent;
class QUrl;
class QWidget;

/// The web view of widget items, tool windows and the start-up hints: a web
/// inspector window opened on demand, a context menu that offers it and none of
/// the entries that open links or sources elsewhere, and requests for a new tab
/// loaded in the view itself, so that a page never opens windows.
class VqWebEngineView : public QWebEngineView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqWebEngineView)
public:
    explicit VqWebEngineView(QWidget *parent = nullptr);
    ~VqWebEngineView() override;

    /// The open inspector window (a top-level window that deletes itself when
    /// closed); null when none is open.
    QMainWindow *inspector() const { return m_inspector; }

public Q_SLOTS:
    /// Opens the inspector window, or brings the open one to the front.
    void inspectPage();
    /// Closes and deletes the inspector window; nothing when none is open.
    void closeInspector();

protected:
    /// The standard menu without the entries for new windows and tabs, the
    /// element inspector and the source, then "Open Web Inspector"; it pops up
    /// without waiting for a choice.
    void contextMenuEvent(QContextMenuEvent *event) override;
    /// For a new tab, a hidden view whose first navigation moves here instead;
    /// null (refused) for every other kind of window.
    QWebEngineView *createWindow(QWebEnginePage::WebWindowType type) override;

private:
    /// Loads url here, as a link the page followed: a page kept to a folder
    /// follows it only inside the folder, hands web addresses to the system's
    /// browser and refuses the rest.
    void openHere(const QUrl &url);

    QPointer<QMainWindow> m_inspector;
};
