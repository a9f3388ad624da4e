#pragma once
#include <QObject>
#include <QString>

/// Switches the program's modes and shows messages in the current mode's
/// message window. This is the part the page model relies on; the modes and
/// windows arrive with the application shell's own step.
class VqApplicationController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqApplicationController)
public:
    explicit VqApplicationController(QObject *parent = nullptr);
    ~VqApplicationController() override;

    /// The control view's scroll values, which a new page takes for its view state.
    void storeControlViewScroll(int horizontal, int vertical);
    int storedHorizontalScroll() const;
    int storedVerticalScroll() const;

    /// Shows message in the current mode's message window.
    void showMessage(const QString &message, bool showSpinningWheel);
    /// The last message shown; empty before the first.
    QString lastMessage() const;

private:
    int m_storedHorizontalScroll = 0;
    int m_storedVerticalScroll = 0;
    QString m_lastMessage;
};
