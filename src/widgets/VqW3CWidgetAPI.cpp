/*
 * Answers a page's property reads by asking the widget item each time; only the preference object
 * is made and held here. The item sits behind a guarded pointer, so once it is destroyed the texts
 * turn empty and the sizes zero. Geometry changes of the item are passed on as sizeChanged().
 */
#include "widgets/VqW3CWidgetAPI.h"

#include "widgets/VqGraphicsW3CWidgetItem.h"
#include "widgets/VqW3CWidgetPreferenceAPI.h"

#include <QSize>
#include <QUuid>

VqW3CWidgetAPI::VqW3CWidgetAPI(VqGraphicsW3CWidgetItem *widget, QObject *parent)
    : QObject(parent)
    , m_widget(widget)
    , m_preferences(new VqW3CWidgetPreferenceAPI(widget, this))
{
    // A null widget is allowed, and connect() warns about a null sender. Geometry includes the
    // position, so sizeChanged() may also come when the item has only moved.
    if (widget)
        connect(widget, &QGraphicsWidget::geometryChanged, this, &VqW3CWidgetAPI::sizeChanged);
}

VqW3CWidgetAPI::~VqW3CWidgetAPI() = default;

VqGraphicsW3CWidgetItem *VqW3CWidgetAPI::widget() const
{
    return m_widget;
}

QString VqW3CWidgetAPI::metadataField(QString VqGraphicsW3CWidgetItem::Metadata::*field) const
{
    // The member pointer selects the field: name() passes &Metadata::name and gets that one text
    // as its own QString.
    return m_widget ? m_widget->metadata().*field : QString();
}

QString VqW3CWidgetAPI::id() const
{
    return metadataField(&VqGraphicsW3CWidgetItem::Metadata::id);
}

QString VqW3CWidgetAPI::name() const
{
    return metadataField(&VqGraphicsW3CWidgetItem::Metadata::name);
}

QString VqW3CWidgetAPI::description() const
{
    return metadataField(&VqGraphicsW3CWidgetItem::Metadata::description);
}

QString VqW3CWidgetAPI::author() const
{
    return metadataField(&VqGraphicsW3CWidgetItem::Metadata::author);
}

QString VqW3CWidgetAPI::authorEmail() const
{
    return metadataField(&VqGraphicsW3CWidgetItem::Metadata::authorEmail);
}

QString VqW3CWidgetAPI::authorHref() const
{
    return metadataField(&VqGraphicsW3CWidgetItem::Metadata::authorHref);
}

QString VqW3CWidgetAPI::version() const
{
    return metadataField(&VqGraphicsW3CWidgetItem::Metadata::version);
}

int VqW3CWidgetAPI::width() const
{
    return m_widget ? m_widget->nominalSize().width() : 0;
}

int VqW3CWidgetAPI::height() const
{
    return m_widget ? m_widget->nominalSize().height() : 0;
}

QObject *VqW3CWidgetAPI::preferences() const
{
    return m_preferences;
}

QString VqW3CWidgetAPI::uuid() const
{
    return m_widget ? m_widget->uuid().toString() : QString();
}
