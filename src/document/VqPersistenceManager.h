#pragma once
#include <QObject>

class VqDocumentTreeModel;

/// The document repository on disk. A singleton, deleted with the application
/// object (destroy()). It has what the application shell calls; the
/// repository, its documents and page files are not built yet.
class VqPersistenceManager final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqPersistenceManager)
public:
    /// Created on the first call as a child of VqApplication::staticParent
    /// (without parent when there is none).
    static VqPersistenceManager *instance();
    /// Deletes the manager; the next instance() makes a new one.
    static void destroy();

    /// The folder and document tree of the documents mode; a child of the manager.
    VqDocumentTreeModel *documentTreeModel = nullptr;

private:
    explicit VqPersistenceManager(QObject *parent);
    ~VqPersistenceManager() override;
};
