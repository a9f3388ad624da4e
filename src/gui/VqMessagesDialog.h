#pragma once
#include <QString>
#include <QStringList>
#include <QWidget>

/// A small tool window listing messages, one read-only plain-text box each,
/// above a "Close" button that deletes the window.
class VqMessagesDialog final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqMessagesDialog)
public:
    explicit VqMessagesDialog(const QString &title, QWidget *parent = nullptr);
    ~VqMessagesDialog() override;

    /// Builds the contents once; an empty list leaves the window empty, and
    /// its user then does not show it.
    void setMessages(const QStringList &messages);

private Q_SLOTS:
    void dispose();

private:
    QStringList m_messages;
};
