#pragma once
#include <QCursor>
#include <QObject>
#include <QString>
#include <QStringList>

/// The board's cursors and the font families added from the customisation
/// folder. Cursor pictures are 32 x 32 with their hot spots in picture pixels.
class VqResources final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqResources)
public:
    /// The one resources object, created on the first call as a child of
    /// VqApplication::staticParent (of the application object when there is
    /// none), with the fonts of VqSettings::customFontDirectory() registered;
    /// never null.
    static VqResources *instance();

    /// Registers every file under folder, searched recursively, with the font
    /// database; the families they hold, each once. Files that are no font add
    /// nothing; a missing folder gives an empty list.
    static QStringList loadFonts(const QString &folder);

    /// The families that the customisation folder added at start.
    QStringList customFontList() const;

    const QCursor penCursor;           ///< pen, line, capture and any tool without its own
    const QCursor eraserCursor;
    const QCursor markerCursor;
    const QCursor pointerCursor;       ///< the laser pointer
    const QCursor handCursor;
    const QCursor zoomInCursor;
    const QCursor zoomOutCursor;
    const QCursor arrowCursor;         ///< selector
    const QCursor playCursor;
    const QCursor textCursor;
    const QCursor rotateCursor;        ///< rotation handles of item frames and instruments
    const QCursor drawLineRulerCursor; ///< drawing along an instrument's edge

private:
    explicit VqResources(QObject *parent);
    ~VqResources() override;

    QStringList m_customFontList;
};
