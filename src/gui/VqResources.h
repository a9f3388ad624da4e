#pragma once
#include <QCursor>
#include <QObject>

/// The program's shared cursors and pictures. This is the part the page scene
/// relies on; the rest is not built yet.
class VqResources final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqResources)
public:
    /// The one resources object, created on the first call as a child of the
    /// application object; never null.
    static VqResources *instance();

    /// Shown over the control view for the pen: the cross cursor.
    QCursor penCursor() const;
    /// The cursor of the delegate frame's rotation handle and of the selection
    /// frame's rotation button.
    QCursor rotateCursor() const;

private:
    explicit VqResources(QObject *parent);
    ~VqResources() override;

    // Made once: every delegate frame asks for it, and a cursor from a picture is not cheap.
    QCursor m_rotateCursor;
};
