/*
 * Fills the palette once, in the constructor: favourite tools from the settings come first, then
 * the packages in the interactive favourites folder, then other tools if there are still too few
 * entries. Each step appends actions to m_entries, so the order of the calls is the order of the
 * buttons on screen. Every action carries its URL as data, and all of them trigger the one slot
 * addFavorite(), which reads that URL back from the sender and passes it to the board controller.
 */
#include "gui/VqFavoriteToolPalette.h"

#include "gui/VqActionPaletteButton.h"

#include "app/VqApplication.h"

#include "board/VqBoardController.h"

#include "tools/VqToolsManager.h"

#include "widgets/VqGraphicsWidgetItem.h"

#include "foundation/VqPictureDecoder.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QAction>
#include <QDir>
#include <QGridLayout>
#include <QIcon>
#include <QImage>
#include <QLayout>
#include <QPixmap>
#include <QPointF>
#include <QSize>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QWidget>

namespace {
// The palette shows at least this many entries when enough tools exist.
constexpr int minimumEntries = 4;
constexpr int gridColumns = 4;

QString toolText(const VqToolsManager::ToolInfo &tool)
{
    return tool.label + QLatin1Char(' ') + tool.version;
}
} // namespace

VqFavoriteToolPalette::VqFavoriteToolPalette(QWidget *parent)
    : VqActionPalette(Qt::Horizontal, parent)
{
    auto *container = new QWidget(this);
    container->setStyleSheet(QStringLiteral("QWidget {background-color: transparent}"));
    auto *grid = new QGridLayout(container);
    layout()->addWidget(container);

    const QStringList favoriteUris = VqSettings::instance()->appFavoriteToolURIs->get().toStringList();
    addFavoriteTools(favoriteUris);
    addInteractiveFavorites();
    // Both kinds of favourites count towards the minimum: with three entries one more is added,
    // with four or more none.
    if (m_entries.size() < minimumEntries)
        fillUpWithOtherTools(favoriteUris);

    for (int i = 0; i < m_entries.size(); ++i) {
        QAction *entry = m_entries.at(i);
        connect(entry, &QAction::triggered, this, &VqFavoriteToolPalette::addFavorite);
        // Fills row by row: entry 5 goes to row 1, column 1.
        grid->addWidget(createPaletteButton(entry, container), i / gridColumns, i % gridColumns);
        m_actions.append(entry);
    }
    setCloseButtonVisible(true);
    setButtonIconSize(QSize(128, 128));
    setButtonStyle(Qt::ToolButtonTextUnderIcon);
    groupActions();
}

VqFavoriteToolPalette::~VqFavoriteToolPalette() = default;

void VqFavoriteToolPalette::addEntry(const QString &text, const QUrl &url, const QIcon &icon)
{
    auto *entry = new QAction(icon, text, this);
    entry->setData(url);
    m_entries.append(entry);
}

void VqFavoriteToolPalette::addFavoriteTools(const QStringList &favoriteUris)
{
    const VqToolsManager *tools = VqToolsManager::instance();
    for (const QString &uri : favoriteUris) {
        const VqToolsManager::ToolInfo tool = tools->toolById(uri);
        // A favourite without label or icon is left out, so fewer entries than stored URIs can
        // result.
        if (!tool.label.isEmpty() && !tool.icon.isNull())
            addEntry(toolText(tool), QUrl(tool.id), QIcon(tool.icon));
    }
}

void VqFavoriteToolPalette::addInteractiveFavorites()
{
    const QString folder = VqSettings::userInteractiveFavoritesDirectory();
    // A folder that does not exist gives an empty list, so no entries are added.
    const QStringList packages =
        QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QString &name : packages) {
        const QUrl url = QUrl::fromLocalFile(folder + QLatin1Char('/') + name);
        const QImage icon = VqPictureDecoder::decodeFile(VqGraphicsWidgetItem::iconFilePath(url));
        // A null image still gives an entry, shown with its name alone.
        addEntry(VqGraphicsWidgetItem::widgetName(url), url, QIcon(QPixmap::fromImage(icon)));
    }
}

void VqFavoriteToolPalette::fillUpWithOtherTools(const QStringList &favoriteUris)
{
    const VqToolsManager *tools = VqToolsManager::instance();
    QStringList others = tools->allToolIds();
    // Removes all favourites, also those addFavoriteTools() skipped, so that none returns here as
    // a filler.
    for (const QString &uri : favoriteUris)
        others.removeAll(uri);
    // Each pass takes one id off the list, so the loop ends even when tools are skipped for want
    // of a label.
    while (!others.isEmpty() && m_entries.size() < minimumEntries) {
        const VqToolsManager::ToolInfo tool = tools->toolById(others.takeFirst());
        if (!tool.label.isEmpty())
            addEntry(toolText(tool), QUrl(tool.id), QIcon(tool.icon));
    }
}

void VqFavoriteToolPalette::addFavorite()
{
    const auto *entry = qobject_cast<QAction *>(sender());
    // sender() is null unless a signal invoked the slot.
    if (!entry || entry->data().isNull())
        return;
    VqApplication::boardController->downloadURL(entry->data().toUrl(), QString(), QPointF(0, 0), QSize(), false,
                                                false);
}
