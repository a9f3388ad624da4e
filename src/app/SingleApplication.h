#pragma once
#include <QApplication>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class SingleApplicationPrivate;

/// A QApplication that, while it is constructed, decides whether this process
/// is the primary instance of the program (for this user and program copy) or
/// a secondary one, and lets a secondary send messages to the primary. The
/// decision rests on a block shared by all instances (VqInstanceBlock); the
/// messages travel over a local socket that the primary serves. Both live in
/// the user's runtime folder (mode 0700), never in the shared temporary folder.
///
/// A start that is not admitted (secondaries not allowed) ends the process with
/// status 0 inside the constructor; a block that cannot be used ends it with
/// status 1 after a critical log line.
class SingleApplication : public QApplication
{
    Q_OBJECT
public:
    enum Option {
        UserScope = 1,       ///< the user name goes into the block name; the server accepts only this user
        NotifySecondary = 4, ///< an admitted secondary announces itself; the primary emits instanceStarted()
        IgnoreVersion = 8,   ///< the application version stays out of the block name
        IgnorePath = 16,     ///< the executable's path stays out of the block name
    };
    Q_DECLARE_FLAGS(Options, Option)

    /// Constructs the QApplication with argc and argv, then takes a role (see
    /// the class comment). timeoutMs bounds the secondary's announcement to the
    /// primary; identityText, when not empty, joins the block name.
    SingleApplication(int &argc, char **argv, bool secondaryAllowed, Options options, int timeoutMs,
                      const QString &identityText);
    /// The primary marks the block free (so the next start becomes primary) and
    /// closes its server.
    ~SingleApplication() override;

    bool isPrimary() const;
    bool isSecondary() const;
    /// 0 in the primary; the n-th secondary since the block was created gets n.
    quint32 instanceId() const;
    /// Read from the block under its lock; -1 when no primary runs.
    qint64 primaryPid() const;
    QString primaryUser() const;
    /// This process's user name: the login name of the effective user, else
    /// $USER, $LOGNAME, $USERNAME.
    QString currentUserName() const;
    QStringList identityTexts() const;

    /// Delivers message to the primary and waits for its acknowledgement, which
    /// comes as soon as the primary has the whole message, before its
    /// receivers of receivedMessage() run.
    /// False at once in the primary and for an empty message; false when no
    /// primary can be reached within timeoutMs or none acknowledges in time,
    /// and when the primary refuses the message because too many wait for its
    /// receivers.
    bool sendMessage(const QByteArray &message, int timeoutMs);

Q_SIGNALS:
    void instanceStarted();
    /// In the primary, once per delivered message, with the sender's instance
    /// number: from the event loop after the message was acknowledged, one
    /// message at a time in the order they arrived (a message that comes while
    /// a receiver turns the event loop waits until it returned).
    void receivedMessage(quint32 instanceId, QByteArray message);

private:
    std::unique_ptr<SingleApplicationPrivate> d;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(SingleApplication::Options)
