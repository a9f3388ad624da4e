#pragma once
#include <QMainWindow>
#include <QPointer>
#include <QWebEngineView>

class QWidget;

/// The web view of widget items, tool windows and the start-up hints: a plain
/// view with a web inspector window opened on demand.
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

private:
    QPointer<QMainWindow> m_inspector;
};
