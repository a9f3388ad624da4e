/*
 * Turns page entries into the text of a single JSON file and back. Saving builds the complete text
 * in memory through appendObject, appendArray and appendJson, which call one another for nested
 * values, and then hands it over in one write. Loading reads the file whole, parses it, sets the
 * version and then fills the entries, so a failure late in the run leaves the earlier results in
 * the caller's variables.
 */
#include "document/VqTocJsonSerializer.h"

#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqLog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QSaveFile>

#include <iterator>
#include <optional>

namespace {
const QString pagesMember = QStringLiteral("pages");
const QString versionMember = QStringLiteral("version");

void appendJson(QByteArray &out, const QJsonValue &value, int depth);

// A number, text, truth value or null exactly as Qt writes it.
QByteArray scalarJson(const QJsonValue &value)
{
    // QJsonDocument takes an array or object at its top, not a bare value, so the value is wrapped
    // in an array and the brackets are cut off: 5 becomes [5], and mid(1, 3 - 2) leaves 5.
    const QByteArray inArray = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return inArray.mid(1, inArray.size() - 2);
}

QByteArray indentation(int depth)
{
    return QByteArray(depth, ' ');
}

void appendObject(QByteArray &out, const QJsonObject &object, int depth)
{
    out += "{\n";
    // QJsonObject iterates its keys in sorted order, so equal content gives equal text. An empty
    // object skips the loop and is written as two braces on two lines.
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        out += indentation(depth + 1) + scalarJson(it.key()) + ": ";
        appendJson(out, it.value(), depth + 1);
        out += std::next(it) == object.constEnd() ? "\n" : ",\n";
    }
    out += indentation(depth) + '}';
}

void appendArray(QByteArray &out, const QJsonArray &array, int depth)
{
    out += "[\n";
    for (qsizetype i = 0; i < array.size(); ++i) {
        out += indentation(depth + 1);
        appendJson(out, array.at(i), depth + 1);
        out += i + 1 == array.size() ? "\n" : ",\n";
    }
    out += indentation(depth) + ']';
}

// Qt's indented form, but one blank a level: the file keeps the layout of
// its other writers without touching blanks inside values.
void appendJson(QByteArray &out, const QJsonValue &value, int depth)
{
    if (value.isObject())
        appendObject(out, value.toObject(), depth);
    else if (value.isArray())
        appendArray(out, value.toArray(), depth);
    else
        out += scalarJson(value);
}

QByteArray tocJson(const QVersionNumber &version, const QList<QVariantMap> &entries)
{
    QJsonArray pages;
    for (const QVariantMap &entry : entries)
        pages.append(QJsonObject::fromVariantMap(entry));
    const QJsonObject top{{versionMember, version.toString()}, {pagesMember, pages}};
    QByteArray json;
    appendObject(json, top, 0);
    return json + '\n';
}

// Stops at the first element that is no object; the entries before it stay.
bool readPages(const QJsonArray &pages, QList<QVariantMap> &entries)
{
    // The list gets its full size first. If the second of three elements is no object, the caller
    // is left with three maps, the first filled and the other two empty.
    entries.resize(pages.size());
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (!pages.at(i).isObject()) {
            qCWarning(lcDocument) << "Error reading TOC: JSON entry is not an object";
            return false;
        }
        entries[i] = pages.at(i).toObject().toVariantMap();
    }
    return true;
}
} // namespace

VqTocJsonSerializer::VqTocJsonSerializer(const QString &folderPath)
    : VqTocSerializer(folderPath)
{
}

VqTocJsonSerializer::~VqTocJsonSerializer() = default;

bool VqTocJsonSerializer::load(QVersionNumber &version, QList<QVariantMap> &entries)
{
    if (!entries.isEmpty()) {
        qCWarning(lcDocument) << "Refused to load non-empty TOC";
        return false;
    }
    // Far more than the table of contents of any document.
    constexpr qint64 maximumFileBytes = qint64(64) << 20;
    const std::optional<QByteArray> bytes = VqFileSystemUtils::readBoundedFile(filePath(), maximumFileBytes);
    if (!bytes) {
        qCDebug(lcDocument) << "Cannot load TOC: Cannot open file" << filePath();
        return false;
    }
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        qCWarning(lcDocument) << "Parse error reading TOC:" << error.errorString() << "at" << error.offset;
        return false;
    }
    if (!json.isObject()) {
        qCWarning(lcDocument) << "Error reading TOC: JSON document is not an object";
        return false;
    }
    const QJsonObject top = json.object();
    // A missing or non-text version reads as an empty string and gives a null QVersionNumber,
    // which is not treated as an error.
    version = QVersionNumber::fromString(top.value(versionMember).toString());
    // A missing member reads as undefined, which is no array, so it fails here too.
    if (!top.value(pagesMember).isArray()) {
        qCWarning(lcDocument) << "Error reading TOC: pages is not an array";
        return false;
    }
    return readPages(top.value(pagesMember).toArray(), entries);
}

bool VqTocJsonSerializer::save(const QVersionNumber &version, const QList<QVariantMap> &entries)
{
    const QByteArray json = tocJson(version, entries);
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcDocument) << "Cannot save TOC: Cannot open file" << file.fileName();
        return false;
    }
    // QSaveFile writes to a temporary file and puts it in place on commit. A short write skips the
    // commit, and the destructor then discards the temporary file.
    if (file.write(json) != json.size() || !file.commit()) {
        qCWarning(lcDocument) << "Cannot save TOC:" << file.errorString() << file.fileName();
        return false;
    }
    return true;
}

QString VqTocJsonSerializer::filePath() const
{
    return folderPath() + QStringLiteral("/toc.json");
}
