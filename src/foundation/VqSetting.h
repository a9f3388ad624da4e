#pragma once
#include <QObject>
#include <QString>
#include <QVariant>

class VqSettings;

/// One named entry of the settings store: group ("Board"), name ("PenColorIndex")
/// and the default that readers get when no settings file holds it. The value
/// itself lives in the store; a setting keeps no copy of it.
///
/// Creating a setting reads its value once, which caches it in the store and
/// writes a valid default into the machine file when that file lacks the key.
class VqSetting : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqSetting)
public:
    /// owner becomes the parent and stores the value; path() is domain + "/" + key.
    VqSetting(VqSettings *owner, const QString &domain, const QString &key, const QVariant &defaultValue);
    /// A setting without a store, for the type system: it reads as its (invalid)
    /// default and ignores writes.
    explicit VqSetting(QObject *parent = nullptr);
    ~VqSetting() override;

    /// Stores value and emits changed() when it differs from get(); otherwise
    /// does nothing. String lists compare by their entries, whatever form the
    /// settings file gave them back in. The settings files learn of it at the
    /// store's next save.
    virtual void set(const QVariant &value);
    /// The store's value for path(), the default when no settings file holds it.
    virtual QVariant get();
    /// Sets the default through set() and returns it.
    virtual QVariant reset();

    QString domain() const;
    QString key() const;
    QString path() const;
    QVariant defaultValue() const;

public Q_SLOTS:
    void setBool(bool pValue);
    void setString(const QString &pValue);
    void setInt(int pValue);

Q_SIGNALS:
    /// Emitted by set() after a real change was stored.
    void changed(QVariant newValue);

protected:
    VqSettings *owner() const;

private:
    VqSettings *m_owner = nullptr; // not owned; also the parent
    QString m_domain;
    QString m_key;
    QString m_path;
    QVariant m_defaultValue;
};
