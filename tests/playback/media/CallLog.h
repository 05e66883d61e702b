#pragma once

#include "CodravaDouble.h"

#include <QMap>
#include <QString>
#include <QStringList>

// Reads the recording double's log the way these tests need it.
namespace CallLog {

// The calls as text, from the first one whose name is `from` on (all when empty).
inline QStringList textsFrom(const QString& from = QString())
{
    QStringList texts;
    bool on = from.isEmpty();
    for (const codrava_double::Call& call : codrava_double::calls()) {
        on = on || QString::fromStdString(call.name) == from;
        if (on)
            texts << QString::fromStdString(call.text());
    }
    return texts;
}

// Per stream or player: references taken (its create, every retain) less references given
// back (every release). A balanced log has 0 everywhere.
inline QMap<QString, int> openReferences()
{
    QMap<QString, int> open;
    QMap<QString, int> made; // the double numbers its handles per kind, in the order made
    for (const codrava_double::Call& call : codrava_double::calls()) {
        const QString name = QString::fromStdString(call.name);
        const QString kind = name.section('_', 0, 0);
        if (name.contains("Create") || name == "Stream_OpenFile" || name.endsWith("_Get")) {
            const QString handle = kind + '#' + QString::number(++made[kind]);
            if (kind == "Stream" || kind == "Player")
                ++open[handle];
            continue;
        }
        if (call.args.empty())
            continue;
        const QString handle = QString::fromStdString(call.args.front());
        if (name == "Stream_Retain" || name == "Object_Retain")
            ++open[handle];
        else if (name == "Stream_Release" || name == "Object_Release")
            --open[handle];
    }
    return open;
}

// The handles whose references do not balance.
inline QStringList unbalanced()
{
    QStringList out;
    const QMap<QString, int> open = openReferences();
    for (auto it = open.begin(); it != open.end(); ++it)
        if (it.value() != 0)
            out << it.key() + ':' + QString::number(it.value());
    return out;
}

} // namespace CallLog
