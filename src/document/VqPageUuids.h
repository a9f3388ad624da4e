#pragma once
#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringView>

#include <functional>

/// The uuids written in page files, as text: 8-4-4-4-12 hexadecimal digits,
/// with or without braces. Item uuids ("vq:uuid" values), the references of
/// groups to their members and the names of the files items keep all use them.
class VqPageUuids final
{
public:
    VqPageUuids() = delete;

    /// Calls found with the offset of each uuid text in bytes, in order.
    static void forEach(const QByteArray &bytes, const std::function<void(qsizetype offset)> &found);
    /// The uuid text at offset of bytes, lower-cased, without braces.
    static QString at(const QByteArray &bytes, qsizetype offset);
    /// Every uuid in braces in text (a file name, an attribute's value),
    /// lower-cased, with braces.
    static QSet<QString> bracedIn(QStringView text);
};
