#pragma once
#include <QToolButton>

class QAction;
class QWidget;

/// A tool button that stands for one action: it shows the action's icon,
/// takes its text as tool tip and triggers it when clicked.
class VqActionButton final : public QToolButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqActionButton)
public:
    /// action is not owned.
    VqActionButton(QWidget *parent, QAction *action, const char *name = "VqActionButton");
    ~VqActionButton() override;
};
