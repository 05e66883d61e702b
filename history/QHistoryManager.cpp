#include "history/QHistoryManager.h"

#include "foundation/log/MMLog.h"
#include "foundation/platform/DamagedFile.h"
#include "foundation/xml/QXMLElement.h"
#include "history/HistoryInfo.h"
#include "history/QHistoryChunk.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <vector>

namespace {
const QString kRootName = QStringLiteral("ROOTITEM");
const QString kVersionName = QStringLiteral("VERSION");
const QString kItemName = QStringLiteral("HISTORY_ITEM");
constexpr int kVersion = 1;

struct ReleaseElement
{
    void operator()(QXMLElement* element) const { QXMLElement::ReleaseElement(element); }
};
using ElementPtr = std::unique_ptr<QXMLElement, ReleaseElement>;

QHistoryChunk* asRecord(IBaseChunk* chunk) { return static_cast<QHistoryChunk*>(chunk); }
}

QHistoryManager::QHistoryManager(QObject* parent)
    : QObject(parent)
{
    qRegisterMetaType<QSet<QString>>("QSet<QString>");
    // Saves hand their records over through queued connections from their own threads.
    Sonavex::HistoryInfo::registerMetaType();
}

QHistoryManager::~QHistoryManager()
{
    if (m_bSaveAuto)
        SaveHistory(m_strSavePath);
    for (IBaseChunk* record : m_records)
        delete asRecord(record);
}

bool QHistoryManager::ReadHistory(const QString& path, bool rememberPath)
{
    ClearList();
    m_strKeptAside.clear();

    ElementPtr root(QXMLElement::CreateElementByFile(path, BoundedFileReader::kHistoryLimit));
    bool readable = root && root->GetName() == kRootName;
    QXMLElement* version = readable ? root->GetChild(kVersionName) : nullptr;
    readable = readable && version;
    if (readable && version->GetValue().toInt() != kVersion) {
        MMLog("[UI] History XML Version > %d", kVersion);
        readable = false;
    }

    if (!readable) {
        if (rememberPath) {
            // The file becomes the save target only when nothing in it can be lost: it is
            // missing, or it was moved aside first. Otherwise the next save would replace the
            // user's history with an empty one.
            if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
                m_strSavePath = path;
            } else if (moveAside(path)) {
                m_strSavePath = path;
                SaveHistory(m_strSavePath);
            }
        }
        return false;
    }

    if (rememberPath)
        m_strSavePath = path;
    // Visited in one pass: looking each item up by its index would cost a scan per record.
    const int children = root->GetChildCount();
    m_records.reserve(size_t(children));
    for (int i = 0; i < children; ++i) {
        QXMLElement* child = root->GetChildAt(i);
        if (child && child->GetName() == kItemName)
            m_records.push_back(new QHistoryChunk(child, false));
    }
    root.reset();
    recomputeCategories();
    emit emitCategoryChange(m_categories);
    emit emitHistoryChange();
    return true;
}

bool QHistoryManager::moveAside(const QString& path)
{
    const QString target = DamagedFile::keepAside(path);
    if (target.isEmpty()) {
        MMLog("[UI] History file %s stays as it is and the history is not saved", QFile::encodeName(path).constData());
        return false;
    }
    MMLog("[UI] History file cannot be read; it is kept as %s", QFile::encodeName(target).constData());
    m_strKeptAside = target;
    return true;
}

QString QHistoryManager::keptAsidePath() const { return m_strKeptAside; }

bool QHistoryManager::SaveHistory(const QString& path)
{
    ElementPtr root(QXMLElement::CreateElementByName(kRootName));
    if (!root)
        return false;
    root->AddChild(kVersionName, QNodeValue(kVersion));
    for (IBaseChunk* record : m_records) {
        if (!record)
            continue;
        if (QXMLElement* item = asRecord(record)->ToHistoryNode())
            root->AddChild(item, false);
    }
    const bool written = root->ExportXmlFile(path);
    if (!written && !path.isEmpty())
        MMLog("[UI] History cannot be saved to %s", QFile::encodeName(path).constData());
    return written;
}

bool QHistoryManager::AddHistoryItem(QHistoryChunk* item, bool copy)
{
    if (!item)
        return false;
    m_records.push_back(copy ? new QHistoryChunk(item, false) : item);
    if (m_bSaveAuto)
        SaveHistory(m_strSavePath);
    recomputeCategories();
    emit emitCategoryChange(m_categories);
    emit emitHistoryInCrease();
    emit emitHistoryChange();
    return true;
}

void QHistoryManager::addHistoryInfo(Sonavex::HistoryInfo* info)
{
    if (!info)
        return;
    auto* record = new QHistoryChunk(false);
    record->SetValue(QStringLiteral("FilePath"), QNodeValue(info->filePath));
    record->SetValue(QStringLiteral("Title"), QNodeValue(info->title));
    record->SetValue(QStringLiteral("CoverPath"), QNodeValue(info->coverPath));
    record->SetValue(QStringLiteral("Duration"), QNodeValue(static_cast<unsigned long long>(info->duration)));
    record->SetValue(QStringLiteral("CreateTime"), QNodeValue(static_cast<unsigned long long>(info->createTime)));
    record->SetValue(QStringLiteral("Category"), QNodeValue(info->category));
    record->SetValue(QStringLiteral("Data"), QNodeValue(info->data));
    record->SetValue(QStringLiteral("Artist"), QNodeValue(info->artist));
    record->SetValue(QStringLiteral("Album"), QNodeValue(info->album));
    record->SetValue(QStringLiteral("Incomplete"), QNodeValue(info->incomplete));
    delete info;
    AddHistoryItem(record, false);
}

bool QHistoryManager::DeleteHistoryItem(QHistoryChunk* item, bool deleteItem)
{
    if (!item)
        return false;
    const auto found = std::find(m_records.begin(), m_records.end(), static_cast<IBaseChunk*>(item));
    if (found == m_records.end())
        return false;
    m_records.erase(found);
    if (deleteItem)
        delete item;
    afterRemoval(m_categories.size());
    return true;
}

int QHistoryManager::DeleteHistoryItems(const QList<QHistoryChunk*>& items, bool deleteItems)
{
    QSet<IBaseChunk*> doomed;
    doomed.reserve(items.size());
    for (QHistoryChunk* item : items) {
        if (item)
            doomed.insert(item);
    }
    if (doomed.isEmpty())
        return 0;
    // Each pointer leaves once, at its first entry, as a removal by pointer would take it.
    QSet<IBaseChunk*> removed;
    size_t out = 0;
    for (IBaseChunk* record : m_records) {
        if (doomed.contains(record) && !removed.contains(record))
            removed.insert(record);
        else
            m_records[out++] = record;
    }
    m_records.resize(out);
    if (removed.isEmpty())
        return 0;
    if (deleteItems) {
        for (IBaseChunk* record : removed)
            delete asRecord(record);
    }
    afterRemoval(m_categories.size());
    return removed.size();
}

bool QHistoryManager::DeleteHistoryItemAt(int index)
{
    if (!IsValid(index))
        return false;
    IBaseChunk* record = m_records[size_t(index)];
    m_records.erase(m_records.begin() + index);
    if (!record)
        return true;
    delete asRecord(record);
    afterRemoval(m_categories.size());
    return true;
}

void QHistoryManager::afterRemoval(int categoriesBefore)
{
    recomputeCategories();
    if (m_categories.size() != categoriesBefore)
        emit emitCategoryChange(m_categories);
    if (m_bSaveAuto)
        SaveHistory(m_strSavePath);
    emit emitHistoryChange();
}

void QHistoryManager::ClearList()
{
    for (IBaseChunk* record : m_records)
        delete asRecord(record);
    m_records.clear();
    m_categories.clear();
    emit emitHistoryChange();
    emit emitCategoryChange(m_categories);
}

void QHistoryManager::DeleteHistory()
{
    ClearList();
    if (m_bSaveAuto)
        SaveHistory(m_strSavePath);
    emit emitHistoryChange();
}

void QHistoryManager::GetHistoryCategory(QSet<QString>& categories) const
{
    categories.clear();
    for (IBaseChunk* record : m_records) {
        if (record)
            categories.insert(asRecord(record)->Value(QStringLiteral("Category")).toQString());
    }
}

QStringList QHistoryManager::GetHistoryValues(const QString& key) const
{
    QStringList values;
    // The values seen, by their place in `values`, in an open table of twice the records: no
    // allocation per value, which counts with tens of thousands of them.
    size_t tableSize = 16;
    while (tableSize < m_records.size() * 2)
        tableSize *= 2;
    std::vector<int> seen(tableSize, -1);
    for (IBaseChunk* record : m_records) {
        if (!record)
            continue;
        const QString value = asRecord(record)->Value(key).toQString();
        if (value.isEmpty())
            continue;
        size_t slot = qHash(value) & (tableSize - 1);
        while (seen[slot] >= 0 && values.at(seen[slot]) != value)
            slot = (slot + 1) & (tableSize - 1);
        if (seen[slot] < 0) {
            seen[slot] = values.size();
            values << value;
        }
    }
    return values;
}

void QHistoryManager::recomputeCategories() { GetHistoryCategory(m_categories); }

bool QHistoryManager::haveCategory(QString text)
{
    recomputeCategories();
    return m_categories.contains(text.trimmed());
}

void QHistoryManager::SetSavePath(const QString& path) { m_strSavePath = path; }
void QHistoryManager::SetSaveAuto(bool save) { m_bSaveAuto = save; }
int QHistoryManager::GetItemCount() const { return int(m_records.size()); }

QHistoryChunk* QHistoryManager::GetItemAt(int index) const
{
    return IsValid(index) ? asRecord(m_records[size_t(index)]) : nullptr;
}

bool QHistoryManager::IsValid(int index) const { return index >= 0 && index < GetItemCount(); }
std::vector<IBaseChunk*>* QHistoryManager::GetHistoryDatas() { return &m_records; }
