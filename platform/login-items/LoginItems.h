#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// The user's login items as XDG autostart entries ($XDG_CONFIG_HOME/autostart,
// ~/.config/autostart by default). Only entries this program wrote are ever
// listed, rewritten or removed; each remembers the item it starts.
class LoginItems {
public:
    static QString autostartFolder();

    // Writes (or rewrites) the entry that starts `executable` at login for the
    // item `itemPath`, shown as `name`. False when it cannot be written.
    static bool add(const QString& itemPath, const QString& executable, const QString& name);
    // Removes the entry of exactly that item; false when there was none or it
    // could not be removed.
    static bool remove(const QString& itemPath);
    // The items of the entries this program wrote, sorted.
    static QStringList items();

    // The Exec value that runs `program` with no arguments, quoted as the
    // desktop entry format wants it.
    static QString execValue(const QString& program);
    // The file name of the entry for an item.
    static QString entryFileName(const QString& itemPath);
};

} // namespace platform
