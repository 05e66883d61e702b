#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

class IBaseChunk;
class QHistoryChunk;

namespace Sonavex {
class HistoryInfo;
}

// The recording history: the records in file order, the set of their categories and the file
// History.xml, rewritten whole after every change while saving after changes is on. The program
// has one, kept by the page host; saves record into it whether or not a History page exists.
class QHistoryManager : public QObject
{
    Q_OBJECT
public:
    explicit QHistoryManager(QObject* parent = nullptr);
    ~QHistoryManager() override;

    // Replaces the store's content with the file's. With `rememberPath`, the file becomes the
    // save target; a file that exists but cannot be read is first moved aside, never overwritten.
    bool ReadHistory(const QString& path, bool rememberPath);
    bool SaveHistory(const QString& path);
    bool AddHistoryItem(QHistoryChunk* item, bool copy);
    bool DeleteHistoryItem(QHistoryChunk* item, bool deleteItem);
    bool DeleteHistoryItemAt(int index);
    // Removes the given records in one pass, then recomputes the categories, saves and signals
    // once: the file ends as the removals one by one would leave it. Records not in the store are
    // passed over; returns how many were removed.
    int DeleteHistoryItems(const QList<QHistoryChunk*>& items, bool deleteItems);
    void ClearList();
    void DeleteHistory();
    void GetHistoryCategory(QSet<QString>& categories) const;
    // The distinct non-empty values of a key over the records, in order of first appearance.
    QStringList GetHistoryValues(const QString& key) const;
    bool haveCategory(QString text);
    void SetSavePath(const QString& path);
    void SetSaveAuto(bool save);
    int GetItemCount() const;
    QHistoryChunk* GetItemAt(int index) const;
    bool IsValid(int index) const;
    // The records themselves, in order, as the row models take them; the store owns them.
    std::vector<IBaseChunk*>* GetHistoryDatas();

    // Where an unreadable history file was moved by the last read; empty when none was.
    QString keptAsidePath() const;

public slots:
    // Stores the saved file's record at the end and deletes `info`; a null one is passed over.
    void addHistoryInfo(Sonavex::HistoryInfo* info);

signals:
    // A record was added at the end.
    void emitHistoryInCrease();
    void emitCategoryChange(QSet<QString> categories);
    // Records were added, removed or replaced.
    void emitHistoryChange();

private:
    void recomputeCategories();
    void afterRemoval(int categoriesBefore);
    bool moveAside(const QString& path);

    QString m_strSavePath;
    bool m_bSaveAuto = true;
    std::vector<IBaseChunk*> m_records;
    QSet<QString> m_categories;
    QString m_strKeptAside;
};
