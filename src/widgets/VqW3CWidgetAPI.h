#pragma once
#include "widgets/VqGraphicsW3CWidgetItem.h"

#include <QObject>
#include <QPointer>
#include <QString>

class VqW3CWidgetPreferenceAPI;

/// The script object a W3C widget's page reaches as "widget": the package's
/// description, its preferences, and signals for the pointer entering and
/// leaving the widget and for its removal from the page.
class VqW3CWidgetAPI final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqW3CWidgetAPI)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(QString author READ author CONSTANT)
    Q_PROPERTY(QString authorEmail READ authorEmail CONSTANT)
    Q_PROPERTY(QString authorHref READ authorHref CONSTANT)
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(int width READ width NOTIFY sizeChanged)
    Q_PROPERTY(int height READ height NOTIFY sizeChanged)
    Q_PROPERTY(QObject *preferences READ preferences CONSTANT)
    Q_PROPERTY(QString uuid READ uuid CONSTANT)
public:
    /// widget is not owned and may be null; the preference object is a child of this one.
    explicit VqW3CWidgetAPI(VqGraphicsW3CWidgetItem *widget, QObject *parent = nullptr);
    ~VqW3CWidgetAPI() override;

    VqGraphicsW3CWidgetItem *widget() const;

    // The fields of the widget's config.xml; "" without widget item.
    QString id() const;
    QString name() const;
    QString description() const;
    QString author() const;
    QString authorEmail() const;
    QString authorHref() const;
    QString version() const;
    /// The nominal size the package declares; 0 without widget item.
    int width() const;
    int height() const;
    QObject *preferences() const;
    /// The item's uuid with braces; "" without widget item.
    QString uuid() const;

Q_SIGNALS:
    void onenter();
    void onleave();
    void onremove();
    /// The widget item was resized.
    void sizeChanged();

private:
    /// One field of a fresh copy of the widget's description; "" without widget item.
    QString metadataField(QString VqGraphicsW3CWidgetItem::Metadata::*field) const;

    QPointer<VqGraphicsW3CWidgetItem> m_widget;
    VqW3CWidgetPreferenceAPI *m_preferences; // a child
};
