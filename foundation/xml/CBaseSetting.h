#pragma once

#include <QString>
#include <QVector>

class QXMLElement;

// Type of a bound variable. SVT_LIST added to an item type binds a QList of it.
enum SETTING_VAL_TYPE : quint32 {
    SVT_BOOL = 0,
    SVT_CHAR = 1,
    SVT_SHORT = 2,
    SVT_INT = 3,
    SVT_INT64 = 4,
    SVT_FLOAT = 5,
    SVT_DOUBLE = 6,
    SVT_STRING = 7,
    SVT_POINT = 8,
    SVT_SIZE = 9,
    SVT_RECT = 10,
    SVT_COLOR = 11,
    SVT_LIST = 0x80000000u
};

// Creates `count` new items at the end of the struct list at `list`.
typedef bool (*PFN_FILL_LIST)(void* list, int count);

struct SETTING_VAL_INFO
{
    QString strSection;
    QString strKey;
    void* pValue = nullptr;
    SETTING_VAL_TYPE eType = SVT_BOOL;
    qint64 llOffset = 0;
    PFN_FILL_LIST pfnFillList = nullptr;
};

// Binds program variables by address to (section, key, type) and loads or saves
// all of them at once from one XML file with the root "Root_Item".
class CBaseSetting
{
public:
    CBaseSetting();
    virtual ~CBaseSetting();

    bool Bind(const QString& section, const QString& key, SETTING_VAL_TYPE type, void* value);
    // One call per member of the records a QList<Record*> holds; `offset` is the
    // member's byte offset inside a record, `type` carries SVT_LIST.
    bool BindStructList(const QString& section, const QString& key, SETTING_VAL_TYPE type, void* list,
                        qint64 offset, PFN_FILL_LIST fill);
    bool Load(const QString& path);
    bool Save(const QString& path);
    bool RemoveSecNodes(QString section, QXMLElement* root);
    const QVector<SETTING_VAL_INFO>& getValues() const;

private:
    bool addBinding(const SETTING_VAL_INFO& info);

    QVector<SETTING_VAL_INFO> m_values;
};
