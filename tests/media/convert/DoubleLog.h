// Reading the recording double's log in the conversion tests.
#pragma once

#include "CodravaDouble.h"

#include <QStringList>

#include <initializer_list>

// The calls whose name starts with one of the prefixes, in order, as text.
inline QStringList callsOf(std::initializer_list<const char*> prefixes)
{
    QStringList out;
    for (const auto& call : codrava_double::calls()) {
        for (const char* prefix : prefixes) {
            if (call.name.rfind(prefix, 0) == 0) {
                out << QString::fromStdString(call.text());
                break;
            }
        }
    }
    return out;
}

// Every call so far, as text.
inline QStringList callLog()
{
    QStringList out;
    for (const auto& text : codrava_double::callTexts())
        out << QString::fromStdString(text);
    return out;
}
