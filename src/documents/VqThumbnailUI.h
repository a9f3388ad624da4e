#pragma once
#include <QPixmap>
#include <QPointF>
#include <QString>

/// The process-wide registry of the buttons drawn over page thumbnails, each
/// rendered once from the built-in resource ":images/<name>.svg". initIcons()
/// fills it at start-up; the icons live until the process ends. GUI thread.
class VqThumbnailUI final
{
public:
    VqThumbnailUI() = delete;

    /// A 32 x 32 button picture whose square lies buttonIndex() x 42 pixels
    /// right of the thumbnail picture's left edge, top edge at 0.
    class VqThumbnailUIIcon final : public QPixmap
    {
    public:
        VqThumbnailUIIcon(const QString &resourcePath, int buttonIndex);
        int buttonIndex() const;
        /// Whether p, rounded to whole pixels, lies in the button's square
        /// (edges included); p is measured from the picture's top-left corner
        /// in thumbnail coordinates.
        bool triggered(QPointF p) const;

    private:
        int m_buttonIndex;
    };

    /// Side of every icon, in pixels.
    static constexpr int iconSize = 32;
    /// Distance between the left edges of neighbouring buttons, in pixels.
    static constexpr int buttonPitch = 42;

    /// Registers the close, duplicate and move buttons; calling it again renders them anew.
    static void initIcons();
    /// Renders ":images/" + name + ".svg" and registers it under name,
    /// replacing an earlier icon of that name; null when none could be made.
    static VqThumbnailUIIcon *addIcon(const QString &name, int buttonIndex);
    /// The icon registered under name, or null.
    static VqThumbnailUIIcon *getIcon(const QString &name);
};
