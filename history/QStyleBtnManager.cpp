/*
 * Keeps the row-button entries of a history table and answers lookups over them by action type,
 * record key or column. Entries are created here and deleted with the manager. Lookups scan in
 * insertion order and return the first or nth match, or null and -1 when none fits.
 * removeColumnWidget detaches every button of a key and deletes their group once no button of its
 * column still uses it.
 */
#include "history/QStyleBtnManager.h"

#include "history/QStyleBtnCtrl.h"
#include "widgets/views/QDelegateControl.h"

#include <QSet>

QStyleBtnManager::~QStyleBtnManager()
{
    qDeleteAll(m_entries);
}

void QStyleBtnManager::addStyleBtn(int column, QString key, QString imagePath, QRNStyleButton* button,
                                   QDelegateControl* group, HistoryBtnControl type)
{
    m_entries.append(new QStyleBtnCtrl(column, key, imagePath, button, group, type));
}

int QStyleBtnManager::size() const { return m_entries.size(); }
// index must lie within 0 to size() - 1.
QStyleBtnCtrl* QStyleBtnManager::at(int index) const { return m_entries.at(index); }
QRNStyleButton* QStyleBtnManager::getBtnAt(int index) const { return m_entries.at(index)->btn(); }

QRNStyleButton* QStyleBtnManager::getBtnAt(HistoryBtnControl type) const
{
    for (const QStyleBtnCtrl* entry : m_entries) {
        if (entry->type() == type)
            return entry->btn();
    }
    return nullptr;
}

QStyleBtnCtrl* QStyleBtnManager::getBtnCtrlAt(QString key) const
{
    for (QStyleBtnCtrl* entry : m_entries) {
        // The key is compared as given, untrimmed, unlike the counting and nth lookups below.
        if (entry->key() == key)
            return entry;
    }
    return nullptr;
}

int QStyleBtnManager::getColumn(QString key) const
{
    const QStyleBtnCtrl* entry = getBtnCtrlAt(key);
    return entry ? entry->column() : -1;
}

int QStyleBtnManager::getKeyBtnSize(QString key) const
{
    key = key.trimmed();
    int count = 0;
    for (const QStyleBtnCtrl* entry : m_entries)
        count += entry->key() == key ? 1 : 0;
    return count;
}

QStyleBtnCtrl* QStyleBtnManager::getKeyBtnCtrl(QString key, int n) const
{
    key = key.trimmed();
    for (QStyleBtnCtrl* entry : m_entries) {
        // n counts down only on matching entries, because && skips n-- otherwise; n of 1 returns
        // the second match.
        if (entry->key() == key && n-- == 0)
            return entry;
    }
    return nullptr;
}

int QStyleBtnManager::getColumnBtnSize(int column) const
{
    int count = 0;
    for (const QStyleBtnCtrl* entry : m_entries)
        count += entry->column() == column ? 1 : 0;
    return count;
}

QStyleBtnCtrl* QStyleBtnManager::getColumnBtnCtrl(int column, int n) const
{
    for (QStyleBtnCtrl* entry : m_entries) {
        if (entry->column() == column && n-- == 0)
            return entry;
    }
    return nullptr;
}

QRNStyleButton* QStyleBtnManager::getColumnBtn(int column, int n) const
{
    const QStyleBtnCtrl* entry = getColumnBtnCtrl(column, n);
    return entry ? entry->btn() : nullptr;
}

QDelegateControl* QStyleBtnManager::getBtnWgt(int column) const
{
    for (const QStyleBtnCtrl* entry : m_entries) {
        if (entry->column() == column && entry->btnWgt())
            return entry->btnWgt();
    }
    return nullptr;
}

bool QStyleBtnManager::haveBtnWgt(int column) const { return getBtnWgt(column) != nullptr; }

QStringList QStyleBtnManager::getBtnKeys() const
{
    QSet<QString> keys;
    for (const QStyleBtnCtrl* entry : m_entries) {
        // Empty keys belong to buttons placed by column and are left out; the QSet leaves the
        // order of the result unspecified.
        if (!entry->key().isEmpty())
            keys.insert(entry->key());
    }
    return keys.values();
}

void QStyleBtnManager::removeColumnWidget(QString key)
{
    key = key.trimmed();
    QDelegateControl* lastGroup = nullptr;
    int lastColumn = -1;
    bool detached = false;
    for (QStyleBtnCtrl* entry : qAsConst(m_entries)) {
        if (entry->key() != key)
            continue;
        detached = true;
        lastGroup = entry->btnWgt();
        lastColumn = entry->column();
        // Entries stay in the list, marked detached with column -1 and no group; setColumn moves
        // the button widget too.
        entry->setBtnWgt(nullptr);
        entry->setColumn(-1);
    }
    // Only the group of the last matching entry is considered for deletion.
    if (!detached || !lastGroup)
        return;
    // The group is shared by every button of its column.
    for (const QStyleBtnCtrl* entry : qAsConst(m_entries)) {
        if (entry->column() == lastColumn && entry->btnWgt())
            return;
    }
    // Reached only when no entry of that column still holds a group.
    delete lastGroup;
}
