#pragma once
#include "library/VqFeature.h"

#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;

/// The bar shown below the library palette's pages while the library is scanned.
class VqFeaturesProgressInfo final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqFeaturesProgressInfo)
public:
    explicit VqFeaturesProgressInfo(QWidget *parent = nullptr);
    ~VqFeaturesProgressInfo() override;

private Q_SLOTS:
    /// The bar reads "Loading <str> (<percent>%)".
    void setCommmonInfoText(QString str);
    void setDetailedInfoText(QString str);
    void setProgressMin(int pValue);
    void setProgressMax(int pValue);
    /// One more file scanned; Qt ignores a value beyond the maximum.
    void increaseProgressValue();
    void sendFeature(VqFeature pFeature);

private:
    QProgressBar *m_progressBar = nullptr; // child
    QLabel *m_commonInfoLabel = nullptr;   // child, hidden
    QLabel *m_detailedInfoLabel = nullptr; // child, hidden
};
