#pragma once

#include <QString>
#include <functional>

// The line format of the messages between a launcher and its sub-programs.
class ProgramMessage
{
public:
    static QString item(const char* key, const QString& value);
    static QString item(const char* key, bool flag);
    // Calls take(key, value) for every "[key:value]" part, both trimmed; parts without
    // their brackets or colon are skipped.
    static void parse(const QString& message, const std::function<void(const QString&, const QString&)>& take);
    static bool flag(const QString& value);
};
