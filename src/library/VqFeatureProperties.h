#pragma once
#include <QPixmap>
#include <QWidget>

#include <memory>

class QHBoxLayout;
class QLabel;
class QResizeEvent;
class QShowEvent;
class QTreeWidget;
class QVBoxLayout;
class VqFeature;
class VqFeatureItemButton;
class VqFeaturesController;

/// The library palette's page for one element: its thumbnail, its metadata,
/// "Add to page" and, for elements that live on the web, "Add to library".
class VqFeatureProperties final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqFeatureProperties)
public:
    VqFeatureProperties(QWidget *parent = nullptr, const char *name = "VqFeatureProperties");
    ~VqFeatureProperties() override;

    /// Shows a copy of element: its picture (read from its file when it is
    /// one, else its icon) 400 pixels wide, its metadata.
    void displayElement(const VqFeature &element);
    /// The element shown; the default element before any was shown.
    VqFeature currentElement() const;
    /// Keeps pixmap as the full-size picture that fitThumbnail() scales.
    void setOriginalPixmap(const QPixmap &pixmap);
    /// Shows pixmap 400 pixels wide, then fits the kept picture to the page.
    void setThumbnail(const QPixmap &pixmap);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private Q_SLOTS:
    void onAddToPage();
    void onAddToLib();
    void onSetAsBackground();

private:
    /// The kept picture 400 pixels wide, or 40 pixels narrower than a page under 440 pixels.
    void fitThumbnail();
    /// The controller of the library palette holding this page; null outside one.
    VqFeaturesController *libraryController() const;

    QVBoxLayout *m_mainLayout = nullptr;           // child
    VqFeatureItemButton *m_addToPageButton = nullptr; // child
    QHBoxLayout *m_buttonLayout = nullptr;         // child of m_mainLayout
    VqFeatureItemButton *m_addToLibButton = nullptr;  // child
    QLabel *m_infoLabel = nullptr;                 // child
    QTreeWidget *m_infoTree = nullptr;             // child
    QLabel *m_thumbnailLabel = nullptr;            // child
    std::unique_ptr<QPixmap> m_originalPixmap;     // null until a picture is kept
    std::unique_ptr<VqFeature> m_element;          // null until an element is shown
};
