#pragma once
#include <QObject>
#include <QString>

/// The web storage shape that widget pages know (key, getItem, setItem,
/// removeItem, clear, length), over string data a widget item keeps.
class VqW3CWebStorage : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqW3CWebStorage)
    Q_PROPERTY(int length READ length NOTIFY lengthChanged)
public:
    ~VqW3CWebStorage() override;

    virtual int length() const = 0;

public Q_SLOTS:
    /// The key at index in ascending order; "" when index is not in 0 .. length() - 1.
    virtual QString key(int index) const = 0;
    /// "" for a key not held.
    virtual QString getItem(const QString &key) const = 0;
    virtual void setItem(const QString &key, const QString &value) = 0;
    virtual void removeItem(const QString &key) = 0;
    virtual void clear() = 0;

Q_SIGNALS:
    /// Pages hold a copy of length(): they learn of every change.
    void lengthChanged();

protected:
    explicit VqW3CWebStorage(QObject *parent = nullptr);
    /// Runs change and emits lengthChanged() when length() moved.
    template<typename Change>
    void changeCounted(Change change)
    {
        const int before = length();
        change();
        if (length() != before)
            emit lengthChanged();
    }
};
