/*
 * Judging and repair both work on the pieces that entries() yields, so spaces around an entry do
 * not matter to validate(), and fixup() drops them.
 */
#include "preferences/VqStringListValidator.h"

#include "foundation/VqTextUtils.h"

VqStringListValidator::VqStringListValidator(QObject *parent)
    : QValidator(parent)
{
}

VqStringListValidator::~VqStringListValidator() = default;

void VqStringListValidator::setValidItems(const QStringList &items)
{
    validItems = items;
}

QStringList VqStringListValidator::entries(const QString &text)
{
    return VqTextUtils::trimmedNonEmpty(text.split(QLatin1Char(',')));
}

QValidator::State VqStringListValidator::validate(QString &input, int &) const
{
    const QStringList items = entries(input);
    // A list with n commas needs n + 1 entries: "1,2," has two of each and is Intermediate, while
    // an empty text has neither and is Acceptable.
    const int commas = int(input.count(QLatin1Char(',')));
    if (commas != 0 && items.size() != commas + 1)
        return Intermediate;
    for (const QString &item : items) {
        // In "1,1" the count is 2, hence Intermediate.
        if (!validItems.contains(item) || items.count(item) != 1)
            return Intermediate;
    }
    return Acceptable;
}

void VqStringListValidator::fixup(QString &input) const
{
    QStringList kept;
    for (const QString &item : entries(input)) {
        if (validItems.contains(item))
            kept.append(item);
    }
    input = kept.join(QLatin1Char(','));
}
