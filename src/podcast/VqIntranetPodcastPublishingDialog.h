#pragma once
#include "ui_IntranetPodcastPublishingDialog.h"

#include <QDialog>
#include <QString>

class QWidget;

/// Asks for the title, description and author of a video to publish; the
/// publisher reads the form's fields `title`, `description` and `author`.
/// "Publish" is enabled only while all three hold text.
class VqIntranetPodcastPublishingDialog final : public QDialog, public Ui::IntranetPodcastPublishingDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqIntranetPodcastPublishingDialog)
public:
    /// videoFilePath is not used: the publisher proposes the title.
    explicit VqIntranetPodcastPublishingDialog(const QString &videoFilePath, QWidget *parent = nullptr);
    ~VqIntranetPodcastPublishingDialog() override;

private Q_SLOTS:
    void updateUIState(const QString &text);
    void updateUIState();
};
