#pragma once
#include "gui/VqDockPaletteWidget.h"

class QVBoxLayout;
class QWidget;
class VqDownloadWidget;

/// The right dock's board tab that lists the downloads while they run.
class VqDockDownloadWidget final : public VqDockPaletteWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDockDownloadWidget)
public:
    /// name becomes the object name.
    VqDockDownloadWidget(QWidget *parent, const char *name);
    ~VqDockDownloadWidget() override;

    bool shownInMode(eVqDockPaletteWidgetMode mode) override;

private:
    QVBoxLayout *m_layout;
    VqDownloadWidget *m_downloadWidget;
};
