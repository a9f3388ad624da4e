#pragma once
#include <QWidget>

/// The list of running downloads with its Cancel button, used as a dock tab and
/// as the main window's application-modal download window. This is the part the
/// main window needs; the list arrives with the download manager.
class VqDownloadWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDownloadWidget)
public:
    /// name becomes the object name.
    VqDownloadWidget(QWidget *parent, const char *name);
};
