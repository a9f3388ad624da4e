/*
 * Every change of the text, whether typed, set by setScreenList() or made by a screen button, ends
 * in onTextChanged(), which updates the buttons, judges the text, and colours the field or
 * announces the list. Gaining the focus creates the buttons and hands the validator the current
 * screen numbers; losing it deletes the buttons, while the validator and its numbers stay. Until
 * the first focus-in there is no validator, so any text counts as acceptable.
 */
#include "preferences/VqScreenListLineEdit.h"

#include "preferences/VqStringListValidator.h"
#include "app/VqApplication.h"
#include "app/VqDisplayManager.h"

#include <QFocusEvent>
#include <QFont>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVariant>

namespace VqScreenListLineEditParts {
const char *const kScreenIndexProperty = "screenIndex";
}

using VqScreenListLineEditParts::kScreenIndexProperty;

VqScreenListLineEdit::VqScreenListLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &VqScreenListLineEdit::onTextChanged);
}

VqScreenListLineEdit::~VqScreenListLineEdit() = default;

void VqScreenListLineEdit::setScreenList(const QStringList &list)
{
    setText(list.join(QLatin1Char(',')));
}

void VqScreenListLineEdit::clearScreenList()
{
    setText(QString());
}

void VqScreenListLineEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (screenButtons.isEmpty())
        showScreenButtons();
}

void VqScreenListLineEdit::showScreenButtons()
{
    const QStringList current = VqStringListValidator::entries(text());
    const QList<QScreen *> screens = VqApplication::displayManager ? VqApplication::displayManager->availableScreens()
                                                                   : QList<QScreen *>();
    QStringList allowed;
    for (QScreen *screen : screens) {
        const QString number = QString::number(allowed.size() + 1);
        allowed.append(number);
        auto *button = new QPushButton(this);
        // A window of its own that never takes the focus from the field.
        button->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint
                               | Qt::Window | Qt::WindowDoesNotAcceptFocus);
        // An activated button would take the focus from the field, and focusOutEvent() would then
        // delete the buttons.
        button->setAttribute(Qt::WA_ShowWithoutActivating);
        button->setText(number);
        button->setProperty(kScreenIndexProperty, number);
        QFont font;
        font.setPointSize(48);
        button->setFont(font);
        button->move(screen->geometry().topLeft());
        button->setMinimumSize(300, 150);
        // With three screens and the text "1,3", only the button "2" can be pressed.
        button->setEnabled(!current.contains(number));
        button->setCursor(Qt::PointingHandCursor);
        button->show();
        connect(button, &QPushButton::pressed, this, &VqScreenListLineEdit::addScreen);
        screenButtons.append(button);
    }
    if (!listValidator) {
        listValidator = new VqStringListValidator(this);
        setValidator(listValidator);
    }
    // Without a display manager this list is empty, and then no entry is acceptable.
    listValidator->setValidItems(allowed);
}

void VqScreenListLineEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    qDeleteAll(screenButtons);
    // The empty list makes the next focus-in build new buttons for the screens present then, and
    // keeps onTextChanged() off the deleted ones.
    screenButtons.clear();
}

void VqScreenListLineEdit::addScreen()
{
    auto *button = qobject_cast<QPushButton *>(sender());
    if (!button)
        return;
    QString current = text();
    // Unknown and empty entries go first: with screens 1 to 3, pressing "2" on "1,,9" gives "1,2".
    listValidator->fixup(current);
    const QString number = button->property(kScreenIndexProperty).toString();
    setText(current.isEmpty() ? number : current + QLatin1Char(',') + number);
    button->setEnabled(false);
}

void VqScreenListLineEdit::onTextChanged(const QString &input)
{
    const QStringList list = VqStringListValidator::entries(input);
    // Typing a number by hand disables its button too, and erasing it enables the button again.
    for (QPushButton *button : std::as_const(screenButtons))
        button->setEnabled(!list.contains(button->property(kScreenIndexProperty).toString()));
    if (hasAcceptableInput()) {
        setStyleSheet(QString());
        Q_EMIT screenListChanged(list);
    } else {
        setStyleSheet(QStringLiteral("QLineEdit { background-color: #FFB3C8; }"));
    }
}
