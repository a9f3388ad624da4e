/*
 * Runs a board over an emptied document repository and lets a test ask what the board shows,
 * stores and blocks. The constructor empties the repository, builds the board and then listens to
 * its view; the queries read that same board. Enabling changes reach the counter through the event
 * filter, so they are counted as they happen.
 */
#include "adaptors/VqImportFixture.h"

#include "board/VqRunningBoard.h"

#include "board/VqBoardController.h"
#include "app/VqApplicationController.h"

#include "gui/VqMessageWindow.h"

#include "foundation/VqSettings.h"

#include <QColor>
#include <QDir>
#include <QEvent>
#include <QGraphicsView>
#include <QImage>

VqImportFixture::VqImportFixture()
{
    // Each test starts from an empty repository, so the board's start-up scan finds nothing earlier tests left.
    QDir repository(VqSettings::userDocumentDirectory());
    repository.removeRecursively();
    // removeRecursively() takes the folder itself away too, so it is made again before the board
    // starts.
    QDir().mkpath(repository.path());
    m_board = std::make_unique<VqRunningBoard>();
    // Installed after the board is built: what start-up enables or disables is not counted.
    m_board->board().controlView()->installEventFilter(this);
}

VqImportFixture::~VqImportFixture() = default;

bool VqImportFixture::isReady() const
{
    return m_files.isValid() && m_board->isReady();
}

QString VqImportFixture::filePath(const QString &name) const
{
    return m_files.filePath(name);
}

QString VqImportFixture::lastMessage() const
{
    return m_board->applicationController().lastMessage();
}

const VqMessageWindow *VqImportFixture::messageWindow() const
{
    return m_board->window().findChild<VqMessageWindow *>();
}

VqBoardController &VqImportFixture::board()
{
    return m_board->board();
}

int VqImportFixture::boardEnablingChanges() const
{
    return m_enablingChanges;
}

bool VqImportFixture::isBoardEnabled() const
{
    return m_board->board().controlView()->isEnabled();
}

bool VqImportFixture::writePng(const QString &path, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(Qt::darkCyan));
    return image.save(path, "PNG");
}

QStringList VqImportFixture::repositoryFolders()
{
    return VqRunningBoard::repositoryFolders();
}

bool VqImportFixture::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        ++m_enablingChanges;
    // The base class returns false, so the view still gets the event.
    return QObject::eventFilter(watched, event);
}
