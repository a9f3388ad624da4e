/*
 * Stacks the page thumbnails above a row with the page number and a clock. The constructor builds
 * the widgets, derives the clock's format and starts a one-second timer; each tick goes through
 * timerEvent to updateTime, which rewrites the clock label. The page number does not follow the
 * timer: it changes only when setPageNumber is called.
 */
#include "gui/VqPageNavigationWidget.h"

#include "documents/VqBoardThumbnailsView.h"

#include "foundation/VqFileSystemUtils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QTime>
#include <QTimerEvent>
#include <QVBoxLayout>

VqPageNavigationWidget::VqPageNavigationWidget(QWidget *parent, const char *name)
    : VqDockPaletteWidget(parent)
{
    setObjectName(QString::fromLatin1(name));
    m_name = QStringLiteral("PageNavigator");
    m_visibleState = true;
    // A QWidget subclass does not paint a style sheet's background unless this attribute is set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(VqFileSystemUtils::readTextFile(QStringLiteral(":style.qss")));
    m_iconToRight = QPixmap(QStringLiteral(":images/pages_open.png"));
    m_iconToLeft = QPixmap(QStringLiteral(":images/pages_close.png"));

    m_layout = new QVBoxLayout(this);
    m_thumbnailsView = new VqBoardThumbnailsView(this, "VqBoardThumbnailsView");
    // Stretch 1 against the label row's 0 gives the thumbnails the spare height.
    m_layout->addWidget(m_thumbnailsView, 1);
    m_labelRow = new QHBoxLayout;
    m_layout->addLayout(m_labelRow, 0);
    m_pageNumberLabel = new QLabel(this);
    m_clockLabel = new QLabel(this);
    m_labelRow->addWidget(m_pageNumberLabel, 0);
    m_labelRow->addWidget(m_clockLabel, 0);

    m_pageNumberLabel->setStyleSheet(QStringLiteral(
        "QLabel { color: white; background-color: transparent; border: none; font-family: Arial; font-weight: bold; "
        "font-size: 20px }"));
    setPageNumber(0, 0);
    m_pageNumberLabel->setAlignment(Qt::AlignHCenter);

    m_clockLabel->setStyleSheet(QStringLiteral(
        "QLabel {color: white; background-color: transparent; text-align: center; font-family: Arial; "
        "font-weight: bold; font-size: 20px}"));
    m_clockLabel->setAlignment(Qt::AlignHCenter);
    // Derived once, so updateTime has the pattern ready at each tick.
    m_timeFormat = timeFormatWithoutSeconds(QLocale::system().timeFormat(QLocale::ShortFormat));

    // The id is not kept because QObject ends its timers on destruction. A coarse timer is enough
    // for a clock without seconds.
    startTimer(1000, Qt::CoarseTimer);
}

// The timer, the labels, the layouts and the thumbnails view go with the widget.
VqPageNavigationWidget::~VqPageNavigationWidget() = default;

bool VqPageNavigationWidget::shownInMode(eVqDockPaletteWidgetMode mode)
{
    return mode == eVqDockPaletteWidgetMode_Board;
}

QString VqPageNavigationWidget::timeFormatWithoutSeconds(const QString &localeFormat)
{
    // "HH:mm:ss" becomes "HH:mm" and "h:mm:s AP" becomes "h:mm AP". The longer pattern must go
    // first: removing ":s" from "HH:mm:ss" would leave "HH:mms".
    QString format = localeFormat;
    format.remove(QStringLiteral(":ss"));
    format.remove(QStringLiteral(":s"));
    return format;
}

void VqPageNavigationWidget::setPageNumber(int current, int total)
{
    m_pageNumberLabel->setText(QStringLiteral("%1 / %2").arg(current).arg(total));
}

void VqPageNavigationWidget::timerEvent(QTimerEvent *event)
{
    // The clock's is the widget's only timer.
    Q_UNUSED(event)
    updateTime();
}

void VqPageNavigationWidget::updateTime()
{
    m_clockLabel->setText(QLocale::system().toString(QTime::currentTime(), m_timeFormat));
}
