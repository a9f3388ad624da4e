/*
 * Shows the progress of a scan in one bar: the slots set its range, and increaseProgressValue()
 * moves it one step per call. The caption is part of the bar's own format, so it needs no label.
 */
#include "library/VqFeaturesProgressInfo.h"

#include "library/VqFeature.h"

#include <QLabel>
#include <QProgressBar>
#include <QString>
#include <QVBoxLayout>

VqFeaturesProgressInfo::VqFeaturesProgressInfo(QWidget *parent)
    : QWidget(parent)
{
    m_progressBar = new QProgressBar(this);
    // A provisional range, in force until setProgressMin() and setProgressMax() replace it.
    m_progressBar->setRange(0, 100000);
    m_progressBar->setValue(0);
    m_progressBar->setStyleSheet(QStringLiteral("background:white"));
    m_commonInfoLabel = new QLabel(this);
    m_commonInfoLabel->hide();
    m_detailedInfoLabel = new QLabel(this);
    m_detailedInfoLabel->setAlignment(Qt::AlignRight);
    m_detailedInfoLabel->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_commonInfoLabel);
    layout->addWidget(m_detailedInfoLabel);
    layout->addWidget(m_progressBar);
}

VqFeaturesProgressInfo::~VqFeaturesProgressInfo() = default;

void VqFeaturesProgressInfo::setCommmonInfoText(QString str)
{
    // QProgressBar replaces %p by the percentage itself: value 50 in a range of 0 to 200 reads
    // 25%.
    m_progressBar->setFormat(tr("Loading ") + str + QStringLiteral(" (%p%)"));
}

void VqFeaturesProgressInfo::setDetailedInfoText(QString str)
{
    m_detailedInfoLabel->setText(str);
}

void VqFeaturesProgressInfo::setProgressMin(int pValue)
{
    m_progressBar->setMinimum(pValue);
}

void VqFeaturesProgressInfo::setProgressMax(int pValue)
{
    // Qt resets the bar when its value falls outside the new range, as 150 does with a maximum of
    // 100.
    m_progressBar->setMaximum(pValue);
}

void VqFeaturesProgressInfo::increaseProgressValue()
{
    m_progressBar->setValue(m_progressBar->value() + 1);
}

void VqFeaturesProgressInfo::sendFeature(VqFeature pFeature)
{
    Q_UNUSED(pFeature)
}
