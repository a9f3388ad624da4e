#pragma once
#include <QJsonObject>
#include <QString>

/// What ffprobe reads in a media file.
namespace VqMediaProbe {
/// Format, streams, chapters and packets as ffprobe's JSON; empty when ffprobe
/// cannot read the file.
QJsonObject probe(const QString &path);
/// The first stream of that codec ("wmv2"), empty when there is none.
QJsonObject stream(const QJsonObject &probe, const QString &codecName);
/// Where the stream's first packet starts, in seconds; -1 without packets.
double streamStartSeconds(const QJsonObject &probe, const QString &codecName);
/// Where the stream's last packet ends, in seconds (a video frame lasting one frame period); -1 without packets.
double streamEndSeconds(const QJsonObject &probe, const QString &codecName);
/// The number of packets of the stream.
int packetCount(const QJsonObject &probe, const QString &codecName);
} // namespace VqMediaProbe
