/*
 * Types by sending Qt key events straight to the focus object. Both public calls work out a Qt key
 * and its text, then share one helper that delivers press and release synchronously and returns
 * the number of events sent, 0 when nothing has the focus.
 */
#include "platform/VqFocusKeyInjector.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QObject>
#include <QString>

namespace VqFocusKeyInjectorDetail {
quint32 sendPressAndRelease(int key, const QString &text)
{
    QObject *target = QGuiApplication::focusObject();
    if (!target)
        return 0;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    // The press may have moved the focus (a tab); the release goes where the press went.
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
    return 2;
}

struct VirtualKey
{
    quint16 code;
    Qt::Key key;
    char text;
};

constexpr VirtualKey virtualKeys[] = {
    {8, Qt::Key_Backspace, '\b'},
    {9, Qt::Key_Tab, '\t'},
    {13, Qt::Key_Return, '\r'},
    {32, Qt::Key_Space, ' '},
};
} // namespace VqFocusKeyInjectorDetail

quint32 VqFocusKeyInjector::sendCharacter(char16_t codeUnit)
{
    const QChar character(codeUnit);
    // Qt names letter keys by their capitals: 'a' is sent as key 0x41 with the text still "a".
    const int key = character.isLetter() ? int(character.toUpper().unicode()) : int(codeUnit);
    return VqFocusKeyInjectorDetail::sendPressAndRelease(key, QString(character));
}

quint32 VqFocusKeyInjector::sendVirtualKey(quint16 virtualKey)
{
    for (const auto &entry : VqFocusKeyInjectorDetail::virtualKeys) {
        if (entry.code == virtualKey)
            return VqFocusKeyInjectorDetail::sendPressAndRelease(entry.key, QString(QChar(entry.text)));
    }
    // A code outside the table sends nothing.
    return 0;
}
