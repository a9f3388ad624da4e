#pragma once
#include <QHash>
#include <QObject>
#include <QSize>
#include <QString>
#include <QVariant>

/// One document of the repository: its folder and its metadata map. Shared
/// through std::shared_ptr. This is the part the page model relies on; the
/// rest arrives with the document model's own step.
class VqDocumentProxy final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDocumentProxy)
public:
    /// persistencePath: the document's folder (not created here).
    explicit VqDocumentProxy(const QString &persistencePath, QObject *parent = nullptr);
    ~VqDocumentProxy() override;

    /// The document's folder; its sub-folders "images", "videos", "audios" and
    /// "widgets" hold the files of the pages' items.
    QString persistencePath() const;
    void setPersistencePath(const QString &path);

    /// Metadata "Size" when it holds a valid size, else Board/DefaultPageSize.
    QSize defaultDocumentSize() const;
    /// Stores size as metadata "Size" when it differs from defaultDocumentSize().
    void setDefaultDocumentSize(const QSize &size);

    /// Stores value under key when it differs from the stored one.
    void setMetaData(const QString &key, const QVariant &value);
    /// Invalid when key was never stored.
    QVariant metaData(const QString &key) const;
    QHash<QString, QVariant> metaDatas() const;

private:
    QString m_persistencePath;
    QHash<QString, QVariant> m_metaDatas;
};
