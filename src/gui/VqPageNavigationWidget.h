#pragma once
#include "gui/VqDockPaletteWidget.h"

#include <QString>

class QHBoxLayout;
class QLabel;
class QTimerEvent;
class QVBoxLayout;
class QWidget;
class VqBoardThumbnailsView;

/// The left dock's board tab: the page thumbnails, and below them the current
/// page over the page count and a clock without seconds.
class VqPageNavigationWidget final : public VqDockPaletteWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqPageNavigationWidget)
public:
    /// name becomes the object name.
    VqPageNavigationWidget(QWidget *parent, const char *name);
    ~VqPageNavigationWidget() override;

    bool shownInMode(eVqDockPaletteWidgetMode mode) override;

    /// localeFormat without its seconds: every ":ss", then every ":s" removed.
    static QString timeFormatWithoutSeconds(const QString &localeFormat);

public Q_SLOTS:
    /// Shows "current / total".
    void setPageNumber(int current, int total);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void updateTime();

    VqBoardThumbnailsView *m_thumbnailsView;
    QVBoxLayout *m_layout;
    QHBoxLayout *m_labelRow;
    QLabel *m_pageNumberLabel;
    QLabel *m_clockLabel;
    QString m_timeFormat;
};
