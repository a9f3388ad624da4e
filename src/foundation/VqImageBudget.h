#pragma once
#include <QList>
#include <QtGlobal>

/// The memory that cached images (PDF page images, page thumbnails) may take
/// together. Past the limit the least recently drawn images are dropped first; an image in view, and
/// the image added or drawn last, never are: they may keep the images past the
/// limit. The memory of dropped images goes back to the system. GUI thread.
class VqImageBudget final
{
public:
    /// A cached image as the budget sees it; its owner frees it.
    class Image
    {
    public:
        /// Whether a view shows the image now.
        virtual bool isInView() const = 0;
        /// Frees the image, which the budget has stopped counting.
        virtual void drop() = 0;

    protected:
        ~Image() = default;
    };

    explicit VqImageBudget(qint64 limitBytes);
    Q_DISABLE_COPY_MOVE(VqImageBudget)

    /// The limit takes effect at the next image added or drawn.
    void setLimitBytes(qint64 limitBytes);
    qint64 limitBytes() const;
    /// The bytes of the images counted.
    qint64 usedBytes() const;
    /// The bytes of the images counted that a view shows now.
    qint64 inViewBytes() const;

    /// Drops the least recently drawn images until bytes more fit in the
    /// limit, or none but those that stay is left.
    void makeRoom(qint64 bytes);
    /// Counts an image not counted yet, of bytes, as the most recently drawn,
    /// and drops others past the limit.
    void add(Image *image, qint64 bytes);
    /// Counts an image made ahead of its use, not drawn yet, as the least
    /// recently drawn: past the limit it goes first.
    void addAhead(Image *image, qint64 bytes);
    /// The image was drawn: it becomes the most recently drawn, and others are
    /// dropped past the limit (the view may show other images now). Nothing
    /// for an image not counted.
    void markDrawn(Image *image);
    /// markDrawn() for the images one paint drew, in order, with one pass over
    /// the others: each pass asks every view what it shows.
    void markDrawn(const QList<Image *> &images);
    /// Stops counting an image that its owner frees; nothing for one not counted.
    void remove(Image *image);
    /// Drops a counted image now; nothing for one not counted.
    void drop(Image *image);

private:
    struct Counted
    {
        Image *image;
        qint64 bytes;
    };
    qsizetype indexOf(const Image *image) const;
    /// Counts the image at index of the order of use, and drops others past the limit.
    void countAt(qsizetype index, Image *image, qint64 bytes);
    /// Stops counting the image at index and drops it.
    void dropAt(qsizetype index);

    qint64 m_limitBytes;
    qint64 m_usedBytes = 0;
    QList<Counted> m_images; // least recently drawn first
};
