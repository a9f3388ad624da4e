/*
 * Turns a web page, or one content embedded in it, into a widget package the board can use. The
 * page's title, address and contents are handed in; the dialog lists the contents after the whole
 * page and previews the selected entry. createWidget() builds page, icon and config.xml in a
 * temporary folder and imports the result into the user's Web folder, the board and the library.
 * The same page generators serve preview and package: toFile decides whether they return HTML text
 * or the path of a written file, and an empty string means failure.
 */
#include "web/VqEmbedController.h"

#include "foundation/VqDocumentFileWriter.h"

#include "web/Ui_trapFlashDialog.h"
#include "web/VqWebController.h"
#include "web/WebPage.h"

#include "app/VqAnswerProvider.h"
#include "app/VqApplication.h"
#include "app/VqApplicationController.h"
#include "board/VqBoardController.h"
#include "board/VqBoardPaletteManager.h"
#include "board/VqDrawingController.h"
#include "library/VqFeaturesController.h"
#include "library/VqFeaturesWidget.h"

#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqLog.h"
#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"

#include <QByteArray>
#include <QColor>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QPushButton>
#include <QRectF>
#include <QRegion>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSize>
#include <QStringConverter>
#include <QStringDecoder>
#include <QToolTip>
#include <QWebEngineView>
#include <QWidget>

namespace {
// Without allow-same-origin the HTML standard gives the frame an opaque origin. Adding that flag
// next to allow-scripts would let captured markup reach the page around it.
const QString sandboxFlags = QStringLiteral("allow-scripts allow-popups allow-presentation");

// A name that, with a suffix, stays one entry of the folder it is written in.
bool isPlainName(const QString &name)
{
    // Refuses a/b, but lets .. through: with a suffix it is an ordinary name, and importWidget()
    // tests the bare form itself.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// Text for an XML attribute or element; characters XML 1.0 cannot hold are dropped.
QString xmlEscaped(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        // Tab is the one character below 0x20 that stays; line feeds and carriage returns, though
        // valid in XML, are dropped too.
        if (c.unicode() >= 0x20 || c == QLatin1Char('\t'))
            kept.append(c);
    }
    return kept.toHtmlEscaped();
}

// One name in a URI: a blank, "#" or "%" would otherwise change what it names.
QString uriEscaped(const QString &name)
{
    // Unit 1#2 becomes Unit%201%232; the result is pure ASCII, so Latin-1 loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(name));
}
} // namespace

VqEmbedController::VqEmbedController(QWidget *parent)
    : QObject(parent)
    , m_parentWidget(parent)
{
}

// The preview's page is the controller's child: the dialog goes first, so no
// view outlives the page it shows.
VqEmbedController::~VqEmbedController()
{
    delete m_dialog;
}

QString VqEmbedController::pageTitle() const
{
    return m_pageTitle;
}

QUrl VqEmbedController::pageUrl() const
{
    return m_pageUrl;
}

bool VqEmbedController::isEmbedDialogShown() const
{
    return m_dialog && m_dialog->isVisible();
}

QDialog *VqEmbedController::dialog() const
{
    return m_dialog;
}

QList<VqEmbedContent> VqEmbedController::embeddedContents() const
{
    return m_contents;
}

void VqEmbedController::pageTitleChanged(const QString &title)
{
    m_pageTitle = title;
}

void VqEmbedController::pageUrlChanged(const QUrl &url)
{
    m_pageUrl = url;
}

void VqEmbedController::showEmbedDialog()
{
    // Built at the first show and then kept, so the signals are connected once and the fields
    // outlast a hide.
    if (!m_dialog) {
        const Qt::WindowFlags flags = (Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
                                      & ~(Qt::WindowContextHelpButtonHint | Qt::WindowMinimizeButtonHint);
        m_dialog = new QDialog(m_parentWidget, flags);
        m_form = std::make_unique<Ui_trapFlashDialog>();
        m_form->setupUi(m_dialog);
        m_form->widgetNameLineEdit->setMaxLength(240);
        m_dialog->resize(m_parentWidget->width() / 2, int(m_parentWidget->height() * 2.0 / 3.0));
        m_form->webView->setPage(new WebPage(VqWebController::widgetProfile(), this));

        connect(m_form->flashCombobox, &QComboBox::currentIndexChanged, this, &VqEmbedController::selectFlash);
        connect(m_form->widgetNameLineEdit, &QLineEdit::textChanged, this, &VqEmbedController::textChanged);
        connect(m_form->createWidgetButton, &QPushButton::clicked, this, &VqEmbedController::createWidget);
        QWebEngineView *preview = m_form->webView;
        connect(preview, &QWebEngineView::loadFinished, preview, [preview] { preview->update(); });
    }
    m_dialog->show();
}

void VqEmbedController::hideEmbedDialog()
{
    if (m_dialog)
        m_dialog->hide();
}

void VqEmbedController::updateEmbeddedContentList(const QList<VqEmbedContent> &contents)
{
    // While the dialog is hidden the list is dropped and m_contents keeps its former value, so the
    // dialog must be shown first.
    if (!isEmbedDialogShown())
        return;
    m_contents = contents;
    QComboBox *box = m_form->flashCombobox;
    // Clearing the box and adding its first entry both move the current index; while connected,
    // each would call selectFlash() on a half-filled box. It is called once below instead.
    disconnect(box, &QComboBox::currentIndexChanged, this, &VqEmbedController::selectFlash);
    box->clear();
    box->addItem(tr("Whole page"));
    for (const VqEmbedContent &content : contents)
        box->addItem(widgetNameForContent(content));
    connect(box, &QComboBox::currentIndexChanged, this, &VqEmbedController::selectFlash);
    selectFlash(box->currentIndex());
}

// Box index 0 is the whole page and index i the content i - 1: with two contents, 1 and 2 pick the
// first and second, while -1 or 3 changes nothing.
void VqEmbedController::selectFlash(int pFlashIndex)
{
    if (pFlashIndex == 0) {
        m_form->webView->setHtml(generatePageHtml(m_pageUrl, QString(), false), QUrl());
        // Setting the text runs textChanged(), so a title such as Unit 1: Maps ends up in the
        // field as Unit 1 Maps.
        m_form->widgetNameLineEdit->setText(m_pageTitle.trimmed());
    } else if (pFlashIndex > 0 && pFlashIndex <= m_contents.size()) {
        const VqEmbedContent &content = m_contents.at(pFlashIndex - 1);
        m_form->webView->setHtml(generateEmbedContentHtml(content, QString(), false), QUrl());
        m_form->widgetNameLineEdit->setText(widgetNameForContent(content));
    }
}

// Cleans typed and preset names alike. Forbidden characters are removed first, then whatever runs
// from an ampersand to the next semicolon becomes one underscore: R&D; notes turns into R_ notes,
// while Q&A stays.
void VqEmbedController::textChanged(const QString &text)
{
    static const QRegularExpression forbidden(QStringLiteral("[<>:\"/\\\\|?*]"));
    static const QRegularExpression entity(QStringLiteral("&.*?;"));
    if (!text.contains(forbidden) && !text.contains(entity))
        return;
    QString cleaned = text;
    cleaned.remove(forbidden);
    cleaned.replace(entity, QStringLiteral("_"));
    QLineEdit *field = m_form->widgetNameLineEdit;
    // This calls the slot again, but the cleaned text matches neither pattern, so the second call
    // returns at its first test.
    field->setText(cleaned);
    QToolTip::showText(field->mapToGlobal(QPoint(0, 0)),
                       tr("Application name can`t contain any of the following characters:\r\n")
                           + QStringLiteral("      < > : \" / \\ | ? * "));
}

void VqEmbedController::createWidget()
{
    QString error;
    if (!buildAndImport(&error)) {
        tellFailure(error);
        return;
    }
    hideEmbedDialog();
}

// The package is made in a temporary folder and copied over only when complete. The name is read
// from the field here and again by writePage() and generateConfig(), so it must not change during
// the build.
bool VqEmbedController::buildAndImport(QString *error)
{
    const int index = m_form->flashCombobox->currentIndex();
    const QString name = widgetName();
    if (!isPlainName(name)) {
        *error = tr("The application needs a name.");
        return false;
    }
    const QString buildFolder = VqFileSystemUtils::createTempDir(QStringLiteral("EmbedRendering"), true);
    if (buildFolder.isEmpty()) {
        *error = tr("No temporary folder could be made.");
        return false;
    }
    // For the name Clock the package is the folder Clock.wgt, holding Clock.html, icon.png and
    // config.xml.
    const QString package = buildFolder + QLatin1Char('/') + name + QLatin1String(".wgt");
    if (QFileInfo::exists(package) && !VqFileSystemUtils::deleteDir(package))
        qCWarning(lcWeb).noquote() << QStringLiteral("Cannot delete ") + package;
    QDir().mkpath(package);

    VqEmbedContent content;
    QString page;
    // An index outside the list matches neither branch and leaves page empty, which makes the
    // build fail below.
    if (index == 0) {
        page = generatePageHtml(m_pageUrl, package, true);
    } else if (index > 0 && index <= m_contents.size()) {
        content = m_contents.at(index - 1);
        page = generateEmbedContentHtml(content, package, true);
    }
    const QString icon = generateIcon(package);
    // Both sizes must be known: 425 x 350 gives 445 x 370, while 425 x 0 or the whole page gives
    // 800 x 600.
    const bool sized = content.width() != 0 && content.height() != 0;
    const bool configured = generateConfig(sized ? content.width() + 20 : 800,
                                           sized ? content.height() + 20 : 600, package);
    bool imported = false;
    if (page.isEmpty() || icon.isEmpty() || !configured)
        *error = tr("Its files could not be written.");
    else if (!(imported = importWidget(QDir(package))))
        *error = tr("It could not be copied into the folder %1.")
                     .arg(VqSettings::userInteractiveContentDirectory() + QLatin1Char('/') + tr("Web"));
    // Reached on success and failure alike; an imported widget lives on as the copy in the Web
    // folder.
    VqFileSystemUtils::deleteDir(buildFolder);
    return imported;
}

void VqEmbedController::tellFailure(const QString &reason) const
{
    const QString title = tr("Capture Web Content");
    const QString text = tr("The application \"%1\" could not be created. %2").arg(widgetName(), reason);
    qCWarning(lcWeb).noquote() << text;
    if (VqAnswerProvider *answers = VqAnswerProvider::installed()) {
        answers->acknowledge(VqAnswerProvider::BoxKind::Warning, title, text);
        return;
    }
    QMessageBox::warning(m_dialog ? static_cast<QWidget *>(m_dialog) : m_parentWidget, title, text);
}

// The result tells whether the package was copied. Placing it on the board and in the library is
// done only as far as those exist and does not affect the result.
bool VqEmbedController::importWidget(const QDir &package)
{
    const QString webFolder = VqSettings::userInteractiveContentDirectory() + QLatin1Char('/') + tr("Web");
    const QString packageName = package.dirName();
    // The bare names . and .. would point at the Web folder or its parent, which the deletion
    // below would then remove.
    if (!QDir().mkpath(webFolder) || !QFileInfo(webFolder).isDir() || !isPlainName(packageName)
        || packageName == QLatin1String(".") || packageName == QLatin1String(".."))
        return false;
    const QString target = webFolder + QLatin1Char('/') + packageName;
    // What the user named must land in the Web folder itself.
    if (QFileInfo(target).absolutePath() != QFileInfo(webFolder).absoluteFilePath())
        return false;
    if (QFileInfo::exists(target) && !VqFileSystemUtils::deleteDir(target)) {
        // Copying over it would leave the old package's files under the new name.
        qCWarning(lcWeb).noquote() << QStringLiteral("Cannot delete old widget ") + target;
        return false;
    }
    qCDebug(lcWeb).noquote() << QStringLiteral("Widget imported in path ") + target;
    if (!VqFileSystemUtils::copyDir(package.path(), target, false)) {
        // Removes what a failed copy left, so that a partial package does not stay under the
        // widget's name.
        VqFileSystemUtils::deleteDir(target);
        return false;
    }

    if (VqApplication::applicationController)
        VqApplication::applicationController->showBoard();
    if (VqBoardController *board = VqApplication::boardController) {
        if (board->activeScene()) {
            board->addW3cWidget(QUrl::fromLocalFile(target), QPointF(0, 0));
            VqDrawingController::instance()->setStylusTool(int(VqStylusTool::Selector));
        }
        const VqBoardPaletteManager *palettes = board->paletteManager();
        const VqFeaturesWidget *library = palettes ? palettes->featuresWidget() : nullptr;
        if (library && library->featuresController()) {
            const QString name = packageName.endsWith(QLatin1String(".wgt")) ? packageName.chopped(4) : packageName;
            library->featuresController()->addWidgetToWebFolder(target, name);
        }
    }
    return true;
}

QString VqEmbedController::widgetName() const
{
    return m_form ? m_form->widgetNameLineEdit->text() : QString();
}

// Returns the written path, or an empty string on failure. The file is named after the widget
// because generateConfig() points to that same name.
QString VqEmbedController::writePage(const QString &text, const QString &folder) const
{
    const QString name = widgetName();
    const QString path = folder + QLatin1Char('/') + name + QLatin1String(".html");
    if (!isPlainName(name) || !QDir().mkpath(folder) || !VqDocumentFileWriter::write(path, text.toUtf8())) {
        qCWarning(lcWeb).noquote() << QStringLiteral("cannot open file ") + path;
        return QString();
    }
    return path;
}

// The page holds little more than a refresh with a delay of 0 that sends the view on to url. An
// empty url gives an empty string, which fails a build.
QString VqEmbedController::generateFullPageHtml(const QUrl &url, const QString &folder, bool toFile) const
{
    if (url.isEmpty())
        return QString();
    const QString text =
        QLatin1String("<!DOCTYPE html>\n")
        + QLatin1String("<html xmlns=\"http://www.w3.org/1999/xhtml\">\n")
        + QLatin1String("  <head>\n")
        + QLatin1String("    <meta http-equiv=\"refresh\" content=\"0; ") + url.toString().toHtmlEscaped()
        + QLatin1String("\">\n")
        + QLatin1String("  </head>\n")
        + QLatin1String("  <body>\n")
        + QLatin1String("    Redirect to target...\n")
        + QLatin1String("  </body>\n")
        + QLatin1String("</html>\n");
    return toFile ? writePage(text, folder) : text;
}

QString VqEmbedController::generatePageHtml(const QUrl &url, const QString &folder, bool toFile) const
{
    if (!url.isLocalFile())
        return generateFullPageHtml(url, folder, toFile);
    // Neither the preview nor the application's page, which keeps to its
    // package, may send the view on to a local file: the page comes along
    // instead, run like other captured content, away from the program's
    // script objects and from every other local file.
    QFile file(url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcWeb).noquote() << QStringLiteral("Cannot read the local page ") + file.fileName();
        return QString();
    }
    const QByteArray bytes = file.readAll();
    // The encoding comes from a byte order mark or the page's meta charset; one that
    // QStringConverter does not support falls back to UTF-8.
    QStringDecoder decoder(QStringConverter::encodingForHtml(bytes).value_or(QStringConverter::Utf8));
    return sandboxedFramePage(decoder.decode(bytes), 0, 0, folder, toFile);
}

QString VqEmbedController::generateEmbedContentHtml(const VqEmbedContent &content, const QString &folder,
                                                    bool toFile) const
{
    // An iframe is captured by its address, in the same way as a whole page; the other types bring
    // their own HTML.
    if (content.type() == VqEmbedContent::IFRAME)
        return generatePageHtml(content.url(), folder, toFile);
    return sandboxedFramePage(QLatin1String("<style>body{margin:0}</style>") + content.html(), content.width(),
                              content.height(), folder, toFile);
}

QString VqEmbedController::sandboxedFramePage(const QString &frameDocument, int width, int height,
                                              const QString &folder, bool toFile) const
{
    // Third-party markup runs in a frame of its own origin, away from the
    // widget page and the board's script objects.
    const QString frameWidth = width > 0 ? QString::number(width) + QLatin1String("px") : QStringLiteral("100%");
    // A known height of 350 becomes 350px. Otherwise the frame fills the view less 24 px: 576 px
    // in a view 600 px high.
    const QString frameHeight
        = height > 0 ? QString::number(height) + QLatin1String("px") : QStringLiteral("calc(100vh - 24px)");
    // The frame's document sits inside a quoted attribute. Escaping its quotes keeps it from
    // ending there, and the browser undoes the escaping before it parses the document.
    const QString frame = QLatin1String("<iframe sandbox=\"") + sandboxFlags + QLatin1String("\" srcdoc=\"")
        + frameDocument.toHtmlEscaped() + QLatin1String("\" style=\"border:0;width:") + frameWidth
        + QLatin1String(";height:") + frameHeight + QLatin1String("\"></iframe>");
    const QString text =
        QLatin1String("<!DOCTYPE html>\n")
        + QLatin1String("<html>\n")
        + QLatin1String("<head>\n")
        + QLatin1String("    <meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\">\n")
        + QLatin1String("</head>\n")
        + (toFile ? QStringLiteral("<body>\n") : QStringLiteral("<body bgcolor=\"rgb(180,180,180)\">\n"))
        + QLatin1String("        <div align='center'>\n")
        + frame
        + QLatin1String("        </div>\n")
        + QLatin1String("</body>\n")
        + QLatin1String("</html>\n");
    return toFile ? writePage(text, folder) : text;
}

QString VqEmbedController::generateIcon(const QString &folder) const
{
    QPixmap preview;
    // Without a form, or with a view that has no area, there is nothing to render and the icon
    // stays a plain grey tile.
    if (m_form && !m_form->webView->size().isEmpty()) {
        QWebEngineView *view = m_form->webView;
        preview = QPixmap(view->size());
        view->render(&preview, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    QPixmap icon(75, 75);
    icon.fill(Qt::transparent);
    {
        // The block ends the painter before the pixmap is saved.
        QPainter painter(&icon);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(180, 180, 180));
        painter.drawRoundedRect(QRectF(0, 0, 75, 75), 10.0, 10.0, Qt::AbsoluteSize);
        // Scaled to 65 x 65 regardless of proportions, which leaves 5 px of tile on each side: 5 +
        // 65 + 5 = 75.
        if (!preview.isNull())
            painter.drawPixmap(5, 5, preview.scaled(65, 65, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }
    const QString path = folder + QStringLiteral("/icon.png");
    QSaveFile file(path);
    // QSaveFile puts the file in place only at commit(), so a failed save leaves no partial
    // icon.png.
    if (!file.open(QIODevice::WriteOnly) || !icon.save(&file, "PNG") || !file.commit()) {
        qCWarning(lcWeb).noquote() << QStringLiteral("Cannot save icon ") + path;
        return QString();
    }
    return path;
}

// Writes the description that ties the package together; its content entry must name the file
// writePage() made, so both take widgetName().
bool VqEmbedController::generateConfig(int width, int height, const QString &folder) const
{
    const QString name = widgetName();
    const QString path = folder + QStringLiteral("/config.xml");
    const QString quote = QStringLiteral("\"");
    // URI escaping comes first, XML escaping second. For A&B 1 the id and the content src hold
    // A%26B%201, while the name element, which is no URI, holds A&amp;B 1.
    const QString text =
        QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n")
        + QLatin1String("<widget xmlns=\"") + VqSettings::widgetsNamespaceUri + quote + QLatin1Char('\n')
        + QLatin1String("        xmlns:vq=\"") + VqSettings::widgetNamespaceUri + quote + QLatin1Char('\n')
        + QLatin1String("        id=\"") + xmlEscaped(VqSettings::widgetIdPrefix + uriEscaped(name)) + quote
        + QLatin1Char('\n')
        + QLatin1String("        version=\"2.0\"\n")
        + QLatin1String("        width=\"") + QString::number(width) + quote + QLatin1Char('\n')
        + QLatin1String("        height=\"") + QString::number(height) + quote + QLatin1Char('\n')
        + QLatin1String("        vq:resizable=\"true\">\n")
        + QLatin1String("    <name>") + xmlEscaped(name) + QLatin1String("</name>\n")
        + QLatin1String("    <content src=\"") + xmlEscaped(uriEscaped(name)) + QLatin1String(".html\"/>\n")
        + QLatin1String("</widget>\n");
    if (!isPlainName(name) || !VqDocumentFileWriter::write(path, text.toUtf8())) {
        qCWarning(lcWeb).noquote() << QStringLiteral("Cannot open file ") + path;
        return false;
    }
    return true;
}

// The title comes first, then the last part of the address's path; with neither,
// sanitizeFileName() gets an empty string.
QString VqEmbedController::widgetNameForContent(const VqEmbedContent &content)
{
    QString name;
    if (!content.title().isEmpty()) {
        name = content.title();
    } else if (content.url().isValid()) {
        const QString path = content.url().path(QUrl::FullyDecoded);
        const int slash = path.lastIndexOf(QLatin1Char('/'));
        name = slash < 0 ? path : path.mid(slash);
    }
    return VqFileSystemUtils::sanitizeFileName(name);
}
