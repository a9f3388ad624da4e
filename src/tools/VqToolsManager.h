#pragma once
#include <QObject>
#include <QStringList>

/// Keeps the drawing tools (ruler, compass, mask, …) that can be placed on a page.
class VqToolsManager final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqToolsManager)
public:
    /// The one tools manager, created on the first call as a child of the
    /// application object; never null.
    static VqToolsManager *instance();
    /// Deletes the manager (the application object's destructor); the next
    /// instance() makes a new one.
    static void destroy();

    /// The id URIs of every tool, in the order of registration.
    QStringList allToolIds() const;

private:
    explicit VqToolsManager(QObject *parent);
};
