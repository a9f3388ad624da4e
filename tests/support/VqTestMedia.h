#pragma once
#include <QString>

/// Media files the tests make for themselves.
namespace VqTestMedia {
/// A mono 16-bit 8 kHz WAV file of a 440 Hz tone lasting durationMs, folders
/// created; false when it cannot be written.
bool writeToneWav(const QString &path, int durationMs = 1000);
/// A YUV4MPEG2 clip of frameCount grey frames of width x height at 10 frames
/// a second, folders created; false when it cannot be written.
bool writeY4mClip(const QString &path, int width = 160, int height = 120, int frameCount = 10);
/// The tone as "audios/tone.wav" and the clip as "videos/clip.y4m" in documentFolder.
bool writeDocumentMedia(const QString &documentFolder);
} // namespace VqTestMedia
