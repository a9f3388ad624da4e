#pragma once
#include "gui/VqDockPaletteWidget.h"

#include <QColor>

class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSlider;
class QVBoxLayout;
class QWidget;
class VqGraphicsCache;

/// The right dock's tab that edits the spotlight of the page on the board:
/// its colour, hole shape and hole size, and a button that takes it off the
/// page. It asks for its tab while the active page carries a spotlight.
class VqCachePropertiesWidget final : public VqDockPaletteWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqCachePropertiesWidget)
public:
    /// name becomes the object name. Follows VqApplication::boardController,
    /// which must exist.
    VqCachePropertiesWidget(QWidget *parent, const char *name);
    ~VqCachePropertiesWidget() override;

    bool shownInMode(eVqDockPaletteWidgetMode mode) override;

public Q_SLOTS:
    /// Finds the spotlight of the active page, while the board is in front,
    /// and shows its values; otherwise hides the tab and disables it.
    void updateCurrentCache();

private Q_SLOTS:
    void onCloseClicked();
    void updateCacheColor(const QColor &color);
    /// A cancelled colour dialog changes nothing.
    void onColorClicked();
    void updateShapeButtons();
    void onSizeChanged(int newSize);
    void onCacheEnabled();

private:
    /// The colour dialog's choice, asked through the answer provider when one
    /// is installed; invalid when cancelled.
    QColor askColor();
    QPushButton *addShapeButton(QHBoxLayout *row, const QString &iconPath, int shape);

    QVBoxLayout *m_mainLayout;
    QLabel *m_titleLabel;
    QWidget *m_propertiesBox;
    QPushButton *m_colorButton;
    QPushButton *m_squareButton;
    QPushButton *m_circleButton;
    QButtonGroup *m_shapeButtons; // exclusive, ids are VqGraphicsCache::HoleShape values
    QSlider *m_sizeSlider;
    QPushButton *m_closeButton;
    QColor m_actualColor = Qt::black;
    VqGraphicsCache *m_currentCache = nullptr; // owned by its page
};
