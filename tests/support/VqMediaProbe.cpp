/*
 * Runs ffprobe on a file and answers questions from its JSON. A caller probes once and passes the
 * result to the other functions, which find a stream by codec name and then walk the packets that
 * carry its index.
 */
#include "support/VqMediaProbe.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QProcess>
#include <QStringList>

#include <algorithm>

namespace VqMediaProbe {
QJsonObject probe(const QString &path)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_streams"),
                   QStringLiteral("-show_chapters"), QStringLiteral("-show_format"), QStringLiteral("-show_packets"),
                   QStringLiteral("-of"), QStringLiteral("json"), path});
    // A missing ffprobe, a run of over 30 seconds, a crash and an error exit all give the empty
    // object.
    if (!ffprobe.waitForFinished(30000) || ffprobe.exitStatus() != QProcess::NormalExit || ffprobe.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
}

QJsonObject stream(const QJsonObject &probe, const QString &codecName)
{
    const QJsonArray streams = probe.value(QStringLiteral("streams")).toArray();
    for (const QJsonValue &value : streams) {
        if (value.toObject().value(QStringLiteral("codec_name")).toString() == codecName)
            return value.toObject();
    }
    return {};
}

namespace {
// Visits the packets of the first stream with that codec only. Without such a stream visit is
// never called, so callers keep their starting value, -1 or 0.
template<typename Visit>
void forEachPacket(const QJsonObject &probe, const QString &codecName, Visit visit)
{
    const QJsonObject found = stream(probe, codecName);
    if (found.isEmpty())
        return;
    const int index = found.value(QStringLiteral("index")).toInt();
    const QJsonArray packets = probe.value(QStringLiteral("packets")).toArray();
    for (const QJsonValue &value : packets) {
        const QJsonObject packet = value.toObject();
        if (packet.value(QStringLiteral("stream_index")).toInt() == index)
            visit(packet);
    }
}
} // namespace

double streamStartSeconds(const QJsonObject &probe, const QString &codecName)
{
    double start = -1;
    forEachPacket(probe, codecName, [&start](const QJsonObject &packet) {
        const double pts = packet.value(QStringLiteral("pts_time")).toString().toDouble();
        // Packets come in file order, which may differ from presentation order, hence the minimum.
        start = start < 0 ? pts : std::min(start, pts);
    });
    return start;
}

double streamEndSeconds(const QJsonObject &probe, const QString &codecName)
{
    // ASF keeps no frame durations: a video frame lasts one frame period.
    const QStringList rate = stream(probe, codecName).value(QStringLiteral("r_frame_rate")).toString().split(u'/');
    const bool video = stream(probe, codecName).value(QStringLiteral("codec_type")).toString() == u"video";
    // The rate is a fraction: "30000/1001" gives a period of 1001 / 30000, about 0.033 s. A
    // missing or zero rate gives 0.
    const double framePeriod = rate.size() == 2 && rate.at(0).toDouble() > 0 ? rate.at(1).toDouble() / rate.at(0).toDouble() : 0;
    double end = -1;
    forEachPacket(probe, codecName, [&](const QJsonObject &packet) {
        const double duration = video ? framePeriod : packet.value(QStringLiteral("duration_time")).toString().toDouble();
        // The latest end wins, whatever the order: ends of 0.12 and then 0.08 leave 0.12.
        end = std::max(end, packet.value(QStringLiteral("pts_time")).toString().toDouble() + duration);
    });
    return end;
}

int packetCount(const QJsonObject &probe, const QString &codecName)
{
    int count = 0;
    forEachPacket(probe, codecName, [&count](const QJsonObject &) { ++count; });
    return count;
}
} // namespace VqMediaProbe
