#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

/// A temporary folder holding a base, an overlay and a merged PDF, and the
/// whole road of a merge as the full PDF export takes it.
class PdfMergeFiles final
{
public:
    PdfMergeFiles();
    Q_DISABLE_COPY_MOVE(PdfMergeFiles)

    bool isValid() const;
    QString filePath(const QString &name) const;
    QString basePath() const;
    QString overlayPath() const;
    QString mergedPath() const;
    /// Writes bytes as the base or the overlay file; false when that fails.
    bool writeBase(const QByteArray &bytes) const;
    bool writeOverlay(const QByteArray &bytes) const;
    /// Lays page n of the overlay over page n of the base, for every overlay
    /// page, on pages of widthPt x heightPt, into mergedPath(). Throws what
    /// the PDF library throws.
    void merge(double widthPt, double heightPt) const;

private:
    QTemporaryDir m_dir;
};
