#pragma once

#include "common/MessageBox.h"

#include <QStringList>

// The texts of the message boxes shown so far (with MessageBox headless), in their order.
inline QStringList messages()
{
    QStringList texts;
    for (const MessageBox::Shown &shown : MessageBox::shown())
        texts.append(shown.text);
    return texts;
}

// The same, and forgets them: the next call sees only the boxes shown after this one.
inline QStringList takeMessages()
{
    const QStringList texts = messages();
    MessageBox::clearShown();
    return texts;
}

// The text of the last box shown, or none.
inline QString lastMessage()
{
    return MessageBox::shown().isEmpty() ? QString() : MessageBox::shown().constLast().text;
}
