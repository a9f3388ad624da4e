#pragma once
#include "widgets/VqGraphicsWidgetItem.h"

#include <QSize>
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

    /// A widget folder that shows the plugin content at url (of contentType)
    /// at size, named name; its path, or "" when none can be made. Plugin
    /// content has no runtime here: always "".
    static QString createNPAPIWrapper(const QString &url, const QString &contentType, const QSize &size,
                                      const QString &name);

protected:
    VqGraphicsWidgetItem *createCopy() const override;

private:
    /// Reads "config.xml" of the package; a missing or unreadable file leaves the defaults.
    void readConfiguration();

    Metadata m_metadata;
};
