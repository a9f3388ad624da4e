#pragma once
#include "web/VqEmbedContent.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>

class QDialog;
class QDir;
class QWidget;
class Ui_trapFlashDialog;

/// Runs the "Capture Web Content" dialog for one page: lists the page itself
/// ("Whole page") and its embeddable contents, previews the chosen one and
/// makes an application of it: a widget package in the Web folder of the
/// user's interactive content, placed on the board's page and listed in the
/// library. Third-party content HTML only ever runs in a sandboxed frame.
class VqEmbedController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqEmbedController)
public:
    /// parent owns the controller and the dialog, and sizes the dialog's first show.
    explicit VqEmbedController(QWidget *parent);
    ~VqEmbedController() override;

    QString pageTitle() const;
    QUrl pageUrl() const;
    /// Whether the dialog exists and is visible.
    bool isEmbedDialogShown() const;
    /// Null before the first showEmbedDialog().
    QDialog *dialog() const;
    /// The contents listed after "Whole page".
    QList<VqEmbedContent> embeddedContents() const;
    /// Refills the open dialog's list, back on "Whole page"; a list handed
    /// over while the dialog is hidden is dropped.
    void updateEmbeddedContentList(const QList<VqEmbedContent> &contents);

    /// The page that sends the browser to url at once; with toFile it is
    /// written into folder and its path returned. Empty for an empty url or a
    /// failed write.
    QString generateFullPageHtml(const QUrl &url, const QString &folder, bool toFile) const;
    /// The page that shows the page at url: for a web address the redirect
    /// page, for a local file a copy of its HTML in a sandboxed frame. Empty
    /// when the local file cannot be read or on a failed write.
    QString generatePageHtml(const QUrl &url, const QString &folder, bool toFile) const;
    /// The page that shows content: generatePageHtml() of an iframe's address,
    /// else the content's HTML in a sandboxed frame (on grey for the preview,
    /// without toFile). Empty on a failed write.
    QString generateEmbedContentHtml(const VqEmbedContent &content, const QString &folder, bool toFile) const;
    /// Writes the 75 x 75 "icon.png" of what the preview shows into folder;
    /// its path, empty when it could not be written.
    QString generateIcon(const QString &folder) const;
    /// Writes the package's "config.xml" for a widget of width x height pixels;
    /// false when it could not be written.
    bool generateConfig(int width, int height, const QString &folder) const;
    /// The name proposed for content: its title, else the last segment of its
    /// address; without the characters a file name cannot hold.
    static QString widgetNameForContent(const VqEmbedContent &content);
    /// Copies the built package into the Web folder, then places it on the
    /// board's page and lists it in the library. False, with nothing placed or
    /// listed, when the copy failed; the caller tells the user.
    bool importWidget(const QDir &package);

public Q_SLOTS:
    void pageTitleChanged(const QString &title);
    void pageUrlChanged(const QUrl &url);
    /// Builds the dialog on the first call, then shows it (not modal).
    void showEmbedDialog();
    void hideEmbedDialog();

private Q_SLOTS:
    /// Cleans the application name of what a file name cannot hold.
    void textChanged(const QString &text);
    void selectFlash(int pFlashIndex);
    void createWidget();

private:
    /// The name field's text; empty before the dialog exists.
    QString widgetName() const;
    /// Writes text as folder/<name>.html; its path, empty on failure.
    QString writePage(const QString &text, const QString &folder) const;
    /// The page that runs frameDocument in a sandboxed frame of width x height
    /// pixels (0: as wide or as high as the page allows); see generateEmbedContentHtml().
    QString sandboxedFramePage(const QString &frameDocument, int width, int height, const QString &folder,
                               bool toFile) const;
    /// Builds the package in a temporary folder and installs it; false with
    /// the reason in error.
    bool buildAndImport(QString *error);
    void tellFailure(const QString &reason) const;

    std::unique_ptr<Ui_trapFlashDialog> m_form; // null until the dialog exists
    QPointer<QDialog> m_dialog;                 // child of m_parentWidget; null until the first show
    QWidget *m_parentWidget;                    // the QObject parent
    QList<VqEmbedContent> m_contents;
    QUrl m_pageUrl;
    QString m_pageTitle;
};
