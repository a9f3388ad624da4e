#pragma once
#include <QObject>

#include <functional>

class QEvent;
class VqCustomCaptureWindow;

/// Does the user's part in the next area capture window, from the window's
/// own modal event loop once it shows; a window the user leaves open is
/// closed with -1. Watches the application while it lives.
class VqCaptureWindowUser final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqCaptureWindowUser)
public:
    explicit VqCaptureWindowUser(std::function<void(VqCustomCaptureWindow &)> user);
    ~VqCaptureWindowUser() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void(VqCustomCaptureWindow &)> m_user;
    bool m_started = false;
};
