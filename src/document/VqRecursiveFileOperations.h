#pragma once
#include <QString>

/// Copies the file or folder source to destination, creating missing folders.
/// An existing file is replaced, an existing folder is replaced whole (not
/// merged into); links inside a folder are skipped. False, with a debug line,
/// when source is missing, a folder would land on a file, or a copy fails.
bool cp_rf(const QString &source, const QString &destination);

/// Removes the file or folder tree at path; a link goes, its target stays.
/// Keeps going past entries it cannot remove. Hidden entries are left alone,
/// so a folder holding one stays. False, with a debug line, when nothing is at
/// path or something could not be removed.
bool rm_rf(const QString &path);
