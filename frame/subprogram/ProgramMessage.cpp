/*
 * Builds and reads the "[key:value]" items that launcher and sub-program messages are made of.
 * item formats one item, parse splits a message at ";" and hands on each part's key and value, and
 * flag turns a value back into a bool.
 */
#include "frame/subprogram/ProgramMessage.h"

#include <QStringList>

QString ProgramMessage::item(const char* key, const QString& value)
{
    return QStringLiteral("[%1:%2]").arg(QLatin1String(key), value);
}

QString ProgramMessage::item(const char* key, bool flag)
{
    return item(key, QString::number(flag ? 1 : 0));
}

void ProgramMessage::parse(const QString& message, const std::function<void(const QString&, const QString&)>& take)
{
    for (const QString& part : message.split(QLatin1Char(';'), Qt::KeepEmptyParts)) {
        const int open = part.indexOf(QLatin1Char('['));
        // The first colon ends the key, so a value may hold colons. The first "]" ends the value,
        // so text after a "]" inside a value is dropped.
        const int colon = part.indexOf(QLatin1Char(':'));
        const int close = part.indexOf(QLatin1Char(']'));
        if (open < 0 || colon < 0 || close < 0)
            continue;
        take(part.mid(open + 1, colon - open - 1).trimmed(), part.mid(colon + 1, close - colon - 1).trimmed());
    }
}

bool ProgramMessage::flag(const QString& value)
{
    // toInt gives 0 for text that is not a number, so "" or "true" reads as false.
    return value.toInt() != 0;
}
