#pragma once
#include <QList>
#include <QString>
#include <QVariantMap>
#include <QVersionNumber>

/// Reads and writes a document folder's table of contents in one file format.
class VqTocSerializer
{
public:
    explicit VqTocSerializer(const QString &folderPath);
    virtual ~VqTocSerializer();
    Q_DISABLE_COPY_MOVE(VqTocSerializer)

    /// Fills version and the empty entries (one map per page, in page order);
    /// false with a log message when the file is missing or malformed, which
    /// may leave version set and entries partly filled.
    virtual bool load(QVersionNumber &version, QList<QVariantMap> &entries) = 0;
    /// Replaces the file; false with a warning when it cannot be written.
    virtual bool save(const QVersionNumber &version, const QList<QVariantMap> &entries) = 0;

protected:
    QString folderPath() const;

private:
    QString m_folderPath;
};
