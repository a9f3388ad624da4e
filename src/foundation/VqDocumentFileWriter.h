#pragma once
#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

/// Writes the files of a document folder (page files, metadata, thumbnails,
/// embedded PDF and image files) so that no failure leaves a half-written file: the bytes
/// go to a temporary file beside the target (QSaveFile), which replaces the
/// target only when everything was written. On every failure path the old file
/// is left whole, or absent when there was none.
///
/// Writes of one path never overlap: each holds a process-wide lock of that
/// path (the GUI thread and the repository's writer thread may both write a
/// page), so the later write waits and wins. Writes of different paths run in
/// parallel. Any thread. The folder must exist; it is not created.
class VqDocumentFileWriter final
{
public:
    VqDocumentFileWriter() = delete;

    /// Replaces the file at path by bytes. False with *errorMessage (when
    /// given) set to the path and the system's reason when the file cannot be
    /// opened, written or committed.
    static bool write(const QString &path, const QByteArray &bytes, QString *errorMessage = nullptr);

    /// Reads the whole file at path and replaces it by edit's result, the
    /// lock held from the read to the write, so no other write of path comes
    /// between. edit returning std::nullopt leaves the file untouched: the
    /// result is then false with an empty *errorMessage (edit reports its own
    /// reason). A missing or unreadable file, or one that is no regular file
    /// of at most maximumBytes: false with the reason, edit not called.
    static bool rewrite(const QString &path, qint64 maximumBytes,
                        const std::function<std::optional<QByteArray>(const QByteArray &content)> &edit,
                        QString *errorMessage = nullptr);
};
