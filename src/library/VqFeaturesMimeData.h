#pragma once
#include "library/VqFeature.h"

#include <QList>
#include <QMimeData>
#include <QString>
#include <QStringList>

/// Drag data of library elements: their URLs ("text/uri-list"), their types
/// ("Pellam/featureTypes", "8:2") and, for receivers in this process, the
/// elements themselves.
class VqFeaturesMimeData final : public QMimeData
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqFeaturesMimeData)
public:
    VqFeaturesMimeData();
    ~VqFeaturesMimeData() override;

    QStringList formats() const override;
    QList<VqFeature> features() const { return m_features; }
    void setFeatures(const QList<VqFeature> &features) { m_features = features; }

private:
    QList<VqFeature> m_features;
};
