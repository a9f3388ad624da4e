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

double streamEndSeconds(const QJsonObject &probe, const QString &codecName)
{
    double end = -1;
    forEachPacket(probe, codecName, [&end](const QJsonObject &packet) {
        end = std::max(end, packet.value(QStringLiteral("pts_time")).toString().toDouble()
                                + packet.value(QStringLiteral("duration_time")).toString().toDouble());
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
