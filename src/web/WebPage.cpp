/*
 * Answers the questions a web engine page raises: logins, permissions, certificates, protocol
 * handlers, navigation and lifecycle. The constructor ties each engine signal to a handler, which
 * asks through the helpers in WebPageDialogs and gives the answer back to the engine's request.
 * For several questions an installed VqAnswerProvider replies in place of a window. Once
 * setLocalFolder() has been called, acceptNavigationRequest() judges each navigation by verdict(),
 * except when the page itself sends the main frame on to the web, which goes through
 * goOnWithoutChannel().
 */
#include "web/WebPage.h"

#include "web/VqPasswordDialog.h"
#include "web/VqWebController.h"

#include "app/VqAnswerProvider.h"
#include "app/VqApplication.h"
#include "app/VqMainWindow.h"
#include "foundation/VqLog.h"

#include <QApplication>
#include <QAuthenticator>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QInputDialog>
#include <QLabel>
#include <QList>
#include <QMessageBox>
#include <QMetaObject>
#include <QSizePolicy>
#include <QSpacerItem>
#include <QSslCertificate>
#include <QStringList>
#include <QStyle>
#include <QVBoxLayout>
#include <QVariant>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWidget>

namespace WebPageFile {
/// Whether path names an existing file inside folder once links and ".." are resolved.
bool liesInside(const QString &path, const QString &folder)
{
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonicalPath = QFileInfo(path).canonicalFilePath();
    // The canonical path is empty for something that does not exist, so a missing file or folder
    // counts as outside.
    if (canonicalFolder.isEmpty() || canonicalPath.isEmpty())
        return false;
    // The slash keeps a sibling with a longer name out: /data/web must not match
    // /data/web2/a.html. The folder itself does not count as inside.
    return canonicalPath.startsWith(canonicalFolder + QLatin1Char('/'));
}
} // namespace WebPageFile

namespace WebPageDialogs {
/// The parent of every dialog a page opens, whatever view shows the page.
QWidget *parentWidget()
{
    // Without a main window the dialogs have no parent.
    return VqApplication::mainWindow ? VqApplication::mainWindow->centralWidget() : nullptr;
}

/// Makes dialog modal without a help button and gives iconLabel the style's icon.
void setUp(QDialog &dialog, QLabel *iconLabel, QStyle::StandardPixmap icon)
{
    dialog.setModal(true);
    dialog.setWindowFlags(dialog.windowFlags() & ~Qt::WindowContextHelpButtonHint);
    QWidget *parent = dialog.parentWidget();
    // A dialog without a parent takes the application's style, so the icon is found either way.
    QStyle *style = parent ? parent->style() : QApplication::style();
    iconLabel->setText(QString());
    iconLabel->setPixmap(style->standardIcon(icon, nullptr, parent).pixmap(32, 32, QIcon::Normal, QIcon::Off));
}

/// Whether the user chooses to continue past a certificate error described by description.
bool acceptsCertificate(const QString &description)
{
    const QString title = WebPage::tr("Certificate Error");
    // With a provider installed no dialog is built; its answer, read as a boolean, decides.
    if (VqAnswerProvider *answers = VqAnswerProvider::installed())
        return answers->answer(VqAnswerProvider::BoxKind::Question, title, description).toBool();

    // The texts are looked up under the context CertificateErrorDialog, not under WebPage, so
    // their translations must be filed there.
    const auto tr = [](const char *text) { return QCoreApplication::translate("CertificateErrorDialog", text); };
    QDialog dialog(parentWidget());
    dialog.setObjectName(QStringLiteral("CertificateErrorDialog"));
    dialog.resize(370, 141);
    auto *layout = new QVBoxLayout(&dialog);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    const QMargins margins = layout->contentsMargins();
    layout->setContentsMargins(20, margins.top(), 20, margins.bottom());
    auto *iconLabel = new QLabel(&dialog);
    iconLabel->setObjectName(QStringLiteral("m_iconLabel"));
    iconLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(iconLabel);
    auto *errorLabel = new QLabel(&dialog);
    errorLabel->setObjectName(QStringLiteral("m_errorLabel"));
    QSizePolicy errorPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    errorPolicy.setHeightForWidth(errorLabel->sizePolicy().hasHeightForWidth());
    errorLabel->setSizePolicy(errorPolicy);
    errorLabel->setAlignment(Qt::AlignCenter);
    errorLabel->setWordWrap(true);
    layout->addWidget(errorLabel);
    auto *infoLabel = new QLabel(&dialog);
    infoLabel->setObjectName(QStringLiteral("m_infoLabel"));
    infoLabel->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    infoLabel->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    infoLabel->setWordWrap(true);
    layout->addWidget(infoLabel);
    layout->addItem(new QSpacerItem(20, 16, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *buttonBox = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No, Qt::Horizontal, &dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(buttonBox);
    // The title, the icon text and the error text are placeholders replaced further down; only the
    // information text stays as set here.
    dialog.setWindowTitle(tr("Dialog"));
    iconLabel->setText(tr("Icon"));
    errorLabel->setText(tr("Error"));
    infoLabel->setText(tr("If you wish so, you may continue with an unverified certificate. Accepting an unverified "
                          "certificate mean you may not be connected with the host you tried to connect to.\n\n"
                          "Do you wish to override the security check and continue ?   "));
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QMetaObject::connectSlotsByName(&dialog);

    // Must follow the placeholder texts, since it clears the icon label's text before setting the
    // picture.
    setUp(dialog, iconLabel, QStyle::SP_MessageBoxWarning);
    errorLabel->setText(description);
    dialog.setWindowTitle(title);
    // Closing the window or pressing Escape counts as No.
    return dialog.exec() == QDialog::Accepted;
}

/// Fills auth with the user's answer to info; cancelling nulls it, which cancels the request.
void authenticate(QAuthenticator *auth, const QString &info)
{
    const QStringList answer = VqPasswordDialog::credentials(parentWidget(), info);
    // Only a pair of user name and password is an answer; a list of another size is taken as
    // cancelled.
    if (answer.size() != 2) {
        *auth = QAuthenticator();
        return;
    }
    auth->setUser(answer.at(0));
    auth->setPassword(answer.at(1));
}

/// Whether the user answers Yes to a permission question.
bool permits(const QString &question)
{
    const QString title = WebPage::tr("Permission Request");
    if (VqAnswerProvider *answers = VqAnswerProvider::installed())
        return answers->answer(VqAnswerProvider::BoxKind::Question, title, question).toBool();
    // Anything but Yes, closing the box included, refuses.
    return QMessageBox::question(parentWidget(), title, question, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

/// The question asked before feature is granted to host; empty for features never granted.
QString featureQuestion(QWebEnginePage::Feature feature, const QString &host)
{
    QString question;
    switch (feature) {
    case QWebEnginePage::Geolocation:
        question = WebPage::tr("Allow %1 to access your location information?");
        break;
    case QWebEnginePage::MediaAudioCapture:
        question = WebPage::tr("Allow %1 to access your microphone?");
        break;
    case QWebEnginePage::MediaVideoCapture:
        question = WebPage::tr("Allow %1 to access your webcam?");
        break;
    case QWebEnginePage::MediaAudioVideoCapture:
        question = WebPage::tr("Allow %1 to access your microphone and webcam?");
        break;
    case QWebEnginePage::MouseLock:
        question = WebPage::tr("Allow %1 to lock your mouse cursor?");
        break;
    case QWebEnginePage::DesktopVideoCapture:
        question = WebPage::tr("Allow %1 to capture video of your desktop?");
        break;
    case QWebEnginePage::DesktopAudioVideoCapture:
        question = WebPage::tr("Allow %1 to capture audio and video of your desktop?");
        break;
    // A feature without a question here, such as notifications, gives an empty text, which
    // handleFeaturePermissionRequested() turns into a refusal without asking.
    default:
        return QString();
    }
    return question.arg(host);
}

/// The certificate the user picks among certificates to identify to host; -1 for none.
int chosenCertificate(const QString &host, const QList<QSslCertificate> &certificates)
{
    QStringList names;
    // The names keep the order of the certificates, so that a position in one list is the position
    // in the other.
    for (const QSslCertificate &certificate : certificates)
        names.append(WebPage::tr("%1 (issued by %2)")
                         .arg(certificate.subjectDisplayName(), certificate.issuerDisplayName()));
    const QString title = WebPage::tr("Client Certificate");
    const QString label = WebPage::tr("%1 asks for a certificate to identify you. Choose one:").arg(host);
    if (VqAnswerProvider *answers = VqAnswerProvider::installed()) {
        const QVariant answer = answers->answer(VqAnswerProvider::BoxKind::Question, title,
                                                label + QLatin1Char('\n') + names.join(QLatin1Char('\n')));
        // The provider must answer with an int that is a valid position: with three certificates 0
        // to 2 are taken, while 3, a negative number or another type means none.
        return answer.typeId() == QMetaType::Int && answer.toInt() >= 0 && answer.toInt() < certificates.size()
                   ? answer.toInt()
                   : -1;
    }
    bool chosen = false;
    const QString name = QInputDialog::getItem(parentWidget(), title, label, names, 0, false, &chosen);
    // Cancelling leaves chosen false, which keeps it apart from accepting the preselected first
    // entry.
    return chosen ? int(names.indexOf(name)) : -1;
}
} // namespace WebPageDialogs

WebPage::WebPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
{
    // The two login signals pass a pointer to an authenticator that the engine reads once the
    // signal returns, so their handlers have to fill it before returning; the dialogs therefore
    // block.
    connect(this, &QWebEnginePage::authenticationRequired, this, &WebPage::handleAuthenticationRequired);
    connect(this, &QWebEnginePage::featurePermissionRequested, this, &WebPage::handleFeaturePermissionRequested);
    connect(this, &QWebEnginePage::proxyAuthenticationRequired, this, &WebPage::handleProxyAuthenticationRequired);
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
            &WebPage::handleRegisterProtocolHandlerRequested);
    connect(this, &QWebEnginePage::selectClientCertificate, this, &WebPage::handleSelectClientCertificate);
    connect(this, &QWebEnginePage::certificateError, this, &WebPage::handleCertificateError);
    connect(this, &QWebEnginePage::recommendedStateChanged, this, &WebPage::followRecommendedState);
}

WebPage::~WebPage() = default;

void WebPage::setLocalFolder(const QString &folder)
{
    m_localFolder = folder;
    // Later calls only change the folder; the settings below are applied the first time. From then
    // on the page stays restricted, as nothing here clears the flag.
    if (m_keptToFolder)
        return;
    m_keptToFolder = true;
    QWebEngineSettings *pageSettings = settings();
    pageSettings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    pageSettings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
}

QString WebPage::localFolder() const
{
    return m_localFolder;
}

bool WebPage::isKeptToFolder() const
{
    return m_keptToFolder;
}

void WebPage::goOnWithoutChannel(const QUrl &url)
{
    // The web page the local page becomes is no local content.
    settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    setWebChannel(nullptr);
    // Must be set before load(): the load asks acceptNavigationRequest() again, which would
    // otherwise refuse it and queue another attempt without end.
    m_leftTheFolder = true;
    load(url);
}

WebPage::Verdict WebPage::verdict(const QUrl &url, bool isLink, const QString &folder)
{
    // With an empty folder no local file is followed. A file in the folder is followed whether a
    // link or the page itself leads there.
    if (url.isLocalFile() && !folder.isEmpty() && WebPageFile::liesInside(url.toLocalFile(), folder))
        return Verdict::Follow;
    // Only a click opens the system browser; a page that goes to the web by itself, for instance
    // in a sub-frame, cannot launch it and is refused.
    if (isLink && VqWebController::isWebUrl(url))
        return Verdict::OpenInSystemBrowser;
    return Verdict::Refuse;
}

bool WebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    // A page never given a folder browses by the engine's own rules.
    if (!m_keptToFolder)
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    const bool isLink = type == NavigationTypeLinkClicked;
    // A page of the folder that sends the whole view on to the web (a captured
    // web widget's start page) is followed, but the web page gets none of the
    // program's script objects. The channel and settings cannot change while
    // the engine asks: the navigation starts again once they have.
    if (isMainFrame && !isLink && VqWebController::isWebUrl(url)) {
        // The first such request is refused and repeated from the event loop. With this page as
        // the context, the queued call is dropped if the page is destroyed first.
        if (!m_leftTheFolder)
            QMetaObject::invokeMethod(this, [this, url] { goOnWithoutChannel(url); }, Qt::QueuedConnection);
        // False for that first request, true for the repeated one and for later ones, redirects
        // included. Clicked links do not come this way and still go to the system browser.
        return m_leftTheFolder;
    }
    switch (verdict(url, isLink, m_localFolder)) {
    case Verdict::Follow:
        return true;
    case Verdict::OpenInSystemBrowser:
        VqWebController::openInSystemBrowser(url);
        // The page itself stays where it is, as the system browser has taken the address.
        return false;
    case Verdict::Refuse:
        break;
    }
    qCDebug(lcApp) << "Refused navigation of a local page to" << url;
    return false;
}

void WebPage::handleCertificateError(const QWebEngineCertificateError &error)
{
    // The error is a handle on the engine's request: answering a copy answers it.
    QWebEngineCertificateError request = error;
    // An error that cannot be overridden is only reported to the user, with no choice offered, and
    // the request is then rejected.
    if (!request.isOverridable()) {
        const QString title = tr("Certificate Error");
        if (VqAnswerProvider *answers = VqAnswerProvider::installed())
            answers->acknowledge(VqAnswerProvider::BoxKind::Critical, title, request.description());
        else
            QMessageBox::critical(WebPageDialogs::parentWidget(), title, request.description(), QMessageBox::Ok);
        request.rejectCertificate();
        return;
    }
    if (WebPageDialogs::acceptsCertificate(request.description()))
        request.acceptCertificate();
    else
        request.rejectCertificate();
}

void WebPage::handleAuthenticationRequired(const QUrl &requestUrl, QAuthenticator *auth)
{
    // The realm is the server's text: markup in it must show as typed.
    WebPageDialogs::authenticate(auth, tr("Enter username and password for \"%1\" at %2")
                                           .arg(auth->realm().toHtmlEscaped(), requestUrl.toString().toHtmlEscaped()));
}

void WebPage::handleFeaturePermissionRequested(const QUrl &securityOrigin, QWebEnginePage::Feature feature)
{
    VqWebController *controller = VqApplication::webController;
    // Without a controller nothing is remembered, so the user is asked at each request.
    int policy = controller ? controller->featurePermission(securityOrigin, feature) : PermissionUnknown;
    if (policy == PermissionUnknown) {
        const QString question = WebPageDialogs::featureQuestion(feature, securityOrigin.host(QUrl::FullyDecoded));
        // A feature with an empty question is denied without a dialog. Granted or denied, the
        // outcome is stored, so the same origin and feature are not asked about again while the
        // controller keeps it.
        policy = !question.isEmpty() && WebPageDialogs::permits(question) ? PermissionGrantedByUser
                                                                          : PermissionDeniedByUser;
        if (controller)
            controller->setFeaturePermission(securityOrigin, feature, policy);
    }
    // The engine waits for this reply, so it is sent for remembered answers as well as new ones.
    setFeaturePermission(securityOrigin, feature, PermissionPolicy(policy));
}

void WebPage::handleProxyAuthenticationRequired(const QUrl &requestUrl, QAuthenticator *auth,
                                                const QString &proxyHost)
{
    Q_UNUSED(requestUrl)
    WebPageDialogs::authenticate(auth, tr("Connect to proxy \"%1\" using:").arg(proxyHost.toHtmlEscaped()));
}

void WebPage::handleRegisterProtocolHandlerRequested(QWebEngineRegisterProtocolHandlerRequest request)
{
    const QString question =
        tr("Allow %1 to open all %2 links?").arg(request.origin().host(QUrl::FullyDecoded), request.scheme());
    // Each way out answers the request; a closed box rejects it.
    if (WebPageDialogs::permits(question))
        request.accept();
    else
        request.reject();
}

void WebPage::handleSelectClientCertificate(QWebEngineClientCertificateSelection clientCertSelection)
{
    // The user chooses which identity a site learns; with nothing to choose, none is sent.
    const QList<QSslCertificate> certificates = clientCertSelection.certificates();
    const int chosen = certificates.isEmpty()
                           ? -1
                           : WebPageDialogs::chosenCertificate(clientCertSelection.host().host(QUrl::FullyDecoded),
                                                               certificates);
    // The position refers to the list fetched above, so at() stays in range; -1 covers both an
    // empty list and a cancelled choice.
    if (chosen < 0)
        clientCertSelection.selectNone();
    else
        clientCertSelection.select(certificates.at(chosen));
}

void WebPage::followRecommendedState(QWebEnginePage::LifecycleState recommended)
{
    // A visible page stays active whatever the engine recommends; a hidden one follows the
    // recommendation.
    LifecycleState state = isVisible() ? LifecycleState::Active : recommended;
    // Discarding would throw away the page's content and make it load again when next shown,
    // losing its state. Freezing is the furthest this goes: a hidden page recommended Discarded
    // becomes Frozen.
    if (state == LifecycleState::Discarded)
        state = LifecycleState::Frozen;
    // Skips the call when the page is already in the wanted state.
    if (state != lifecycleState())
        setLifecycleState(state);
}
