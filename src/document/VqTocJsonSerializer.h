#pragma once
#include "document/VqTocSerializer.h"

/// The table of contents as "toc.json": {"pages": [entry objects], "version": "1.0"},
/// members in name order, each nesting level indented by one blank.
class VqTocJsonSerializer final : public VqTocSerializer
{
public:
    explicit VqTocJsonSerializer(const QString &folderPath);
    ~VqTocJsonSerializer() override;
    Q_DISABLE_COPY_MOVE(VqTocJsonSerializer)

    bool load(QVersionNumber &version, QList<QVariantMap> &entries) override;
    /// Written atomically: the old file survives every failure.
    bool save(const QVersionNumber &version, const QList<QVariantMap> &entries) override;

private:
    QString filePath() const;
};
