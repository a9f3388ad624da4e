#pragma once
#include <QStringList>
#include <QValidator>

/// Judges a comma-separated list against the allowed entries: acceptable when
/// every entry is allowed and named once, with no empty entry between, before
/// or after the commas. Never refuses a keystroke.
class VqStringListValidator final : public QValidator
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqStringListValidator)
public:
    explicit VqStringListValidator(QObject *parent = nullptr);
    ~VqStringListValidator() override;

    void setValidItems(const QStringList &items);

    /// Acceptable or Intermediate; pos is not used.
    State validate(QString &input, int &pos) const override;
    /// Keeps the allowed entries in their order, duplicates included, joined by ",".
    void fixup(QString &input) const override;

    /// The trimmed, non-empty pieces of text split at ",".
    static QStringList entries(const QString &text);

private:
    QStringList validItems;
};
