#pragma once
#include "widgets/VqGraphicsWidgetItem.h"

#include <QString>

/// A W3C widget package (".wgt") on a page. Its description comes from the
/// package's "config.xml": the widget's name and its start file (the "src"
/// of "content", "index.html" when there is none).
class VqGraphicsW3CWidgetItem final : public VqGraphicsWidgetItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqGraphicsW3CWidgetItem)
public:
    /// What the package's configuration says of the widget.
    struct Metadata
    {
        QString name;
    };

    explicit VqGraphicsW3CWidgetItem(const QUrl &widgetUrl, QGraphicsItem *parent = nullptr);
    ~VqGraphicsW3CWidgetItem() override;

    Metadata metadata() const;

protected:
    VqGraphicsWidgetItem *createCopy() const override;

private:
    /// Reads "config.xml" of the package; a missing or unreadable file leaves the defaults.
    void readConfiguration();

    Metadata m_metadata;
};
