#pragma once

#include <QString>

class QWidget;

// Clocks, sleeping, revealing files, the system version text, power commands,
// folder clearing and the stay-on-top flag.
class QUiCommonInterface {
public:
    QUiCommonInterface() = default;

    // Monotonic clock in microseconds.
    static qint64 getSystemTime();
    // Wall clock in microseconds since 1970; 0 when it cannot be read.
    static qint64 getDateTime();
    // Blocks the calling thread for that many microseconds.
    static void Sleep(qint64 microseconds);
    // Opens the desktop's file manager on the item's folder with the item selected.
    static void showFileInFolder(const char* utf8Path);
    // The text showFileInFolder reveals: every "//" and then every backslash
    // turned into "/", each replacement once over the text.
    static QString normalizeRevealPath(const QString& path);
    static void shutdownComputer();
    static void sleepComputer();
    // The distribution and kernel, e.g. "Debian GNU/Linux 12 (bookworm)
    // (Linux 6.1.0)"; "Unkown" when the system cannot tell.
    static QString SystemVersionInfo();
    // Removes everything inside the folder that can be removed; symbolic links
    // are removed themselves, never followed. With `removeItself` the folder
    // goes as well when it ends up empty.
    static void clearFolder(QString& path, bool removeItself);
    static bool getDiskSpace(const QString& path, quint64& total, quint64& free);
    static void setWindowTopHint(QWidget& widget, bool on);
};
