/*
 * Binds program variables, lists of plain values, and one member of each record in a list of
 * records to section/key places in an XML file, by address and value type. Load reads each bound
 * place into its variable, and Save builds a fresh tree from the variables and writes it; both
 * skip bindings whose address is null. A plain value is a key element with a text child under its
 * section. A plain list repeats the key element inside one section, and a record list repeats the
 * section, one per record. The SVT_LIST bit marks both list kinds, and a fill function marks a
 * record list.
 */
#include "foundation/xml/CBaseSetting.h"

#include "foundation/log/MMLog.h"
#include "foundation/platform/DamagedFile.h"
#include "foundation/xml/QXMLElement.h"

#include <QColor>
#include <QDebug>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <limits>

namespace {

const char kRootName[] = "Root_Item";

bool isList(SETTING_VAL_TYPE type)
{
    return (type & SVT_LIST) != 0;
}

// SVT_LIST is a flag bit added to the item type; itemType strips it, so SVT_INT|SVT_LIST gives
// SVT_INT.
SETTING_VAL_TYPE itemType(SETTING_VAL_TYPE type)
{
    return SETTING_VAL_TYPE(type & ~SVT_LIST);
}

// The value of one variable of a plain type at `address` as node text.
QNodeValue toQNodeValue(const void* address, SETTING_VAL_TYPE type)
{
    // char and short are written as int and float as double; an unknown type gives an empty
    // string-type value.
    switch (type) {
    case SVT_BOOL: return QNodeValue(*static_cast<const bool*>(address));
    case SVT_CHAR: return QNodeValue(int(*static_cast<const char*>(address)));
    case SVT_SHORT: return QNodeValue(int(*static_cast<const short*>(address)));
    case SVT_INT: return QNodeValue(*static_cast<const int*>(address));
    case SVT_INT64: return QNodeValue(static_cast<long long>(*static_cast<const qint64*>(address)));
    case SVT_FLOAT: return QNodeValue(double(*static_cast<const float*>(address)));
    case SVT_DOUBLE: return QNodeValue(*static_cast<const double*>(address));
    case SVT_STRING: return QNodeValue(*static_cast<const QString*>(address));
    case SVT_POINT: return QNodeValue(*static_cast<const QPoint*>(address));
    case SVT_SIZE: return QNodeValue(*static_cast<const QSize*>(address));
    case SVT_RECT: return QNodeValue(*static_cast<const QRect*>(address));
    case SVT_COLOR: return QNodeValue(*static_cast<const QColor*>(address));
    default: return QNodeValue(QNodeValue::StringType);
    }
}

template <typename T>
QList<QNodeValue> valuesOf(const void* list, SETTING_VAL_TYPE type)
{
    QList<QNodeValue> values;
    // list must point to a QList<T> of the type named by type; nothing checks this.
    for (const T& item : *static_cast<const QList<T>*>(list))
        values.append(toQNodeValue(&item, type));
    return values;
}

QList<QNodeValue> toQNodeValueList(const void* list, SETTING_VAL_TYPE type)
{
    switch (type) {
    case SVT_BOOL: return valuesOf<bool>(list, type);
    case SVT_CHAR: return valuesOf<char>(list, type);
    case SVT_SHORT: return valuesOf<short>(list, type);
    case SVT_INT: return valuesOf<int>(list, type);
    case SVT_INT64: return valuesOf<qint64>(list, type);
    case SVT_FLOAT: return valuesOf<float>(list, type);
    case SVT_DOUBLE: return valuesOf<double>(list, type);
    case SVT_STRING: return valuesOf<QString>(list, type);
    case SVT_POINT: return valuesOf<QPoint>(list, type);
    case SVT_SIZE: return valuesOf<QSize>(list, type);
    case SVT_RECT: return valuesOf<QRect>(list, type);
    case SVT_COLOR: return valuesOf<QColor>(list, type);
    default: return {};
    }
}

// Stores `value` converted to `type` at `address`; false for an unknown type.
bool GetValueFromTextNode(void* address, SETTING_VAL_TYPE type, QNodeValue value)
{
    switch (type) {
    case SVT_BOOL: *static_cast<bool*>(address) = value.toBool(); return true;
    case SVT_CHAR: {
        // Out-of-range values are only warned about, then cut to their low bits: 300 is stored as
        // 44, and for short 40000 becomes -25536.
        const int n = value.toInt();
        if (n < std::numeric_limits<signed char>::min() || n > std::numeric_limits<signed char>::max())
            qDebug("Warning: char overflow");
        *static_cast<char*>(address) = static_cast<char>(n);
        return true;
    }
    case SVT_SHORT: {
        const int n = value.toInt();
        if (n < std::numeric_limits<short>::min() || n > std::numeric_limits<short>::max())
            qDebug("Warning: short overflow");
        *static_cast<short*>(address) = static_cast<short>(n);
        return true;
    }
    case SVT_INT: *static_cast<int*>(address) = value.toInt(); return true;
    case SVT_INT64: *static_cast<qint64*>(address) = value.toQInt64(); return true;
    case SVT_FLOAT: *static_cast<float*>(address) = value.toFloat(); return true;
    case SVT_DOUBLE: *static_cast<double*>(address) = value.toDouble(); return true;
    case SVT_STRING: *static_cast<QString*>(address) = value.toQString(); return true;
    case SVT_POINT: *static_cast<QPoint*>(address) = value.toQPoint(); return true;
    case SVT_SIZE: *static_cast<QSize*>(address) = value.toQSize(); return true;
    case SVT_RECT: *static_cast<QRect*>(address) = value.toQRect(); return true;
    case SVT_COLOR: *static_cast<QColor*>(address) = value.toQColor(); return true;
    default: return false;
    }
}

template <typename T>
void appendConverted(void* list, SETTING_VAL_TYPE type, const QNodeValue& value)
{
    // The item starts value-initialized; the conversion result is not needed because the switch
    // has already matched the type.
    T item{};
    GetValueFromTextNode(&item, type, value);
    static_cast<QList<T>*>(list)->append(item);
}

bool appendToList(void* list, SETTING_VAL_TYPE type, const QNodeValue& value)
{
    switch (type) {
    case SVT_BOOL: appendConverted<bool>(list, type, value); return true;
    case SVT_CHAR: appendConverted<char>(list, type, value); return true;
    case SVT_SHORT: appendConverted<short>(list, type, value); return true;
    case SVT_INT: appendConverted<int>(list, type, value); return true;
    case SVT_INT64: appendConverted<qint64>(list, type, value); return true;
    case SVT_FLOAT: appendConverted<float>(list, type, value); return true;
    case SVT_DOUBLE: appendConverted<double>(list, type, value); return true;
    case SVT_STRING: appendConverted<QString>(list, type, value); return true;
    case SVT_POINT: appendConverted<QPoint>(list, type, value); return true;
    case SVT_SIZE: appendConverted<QSize>(list, type, value); return true;
    case SVT_RECT: appendConverted<QRect>(list, type, value); return true;
    case SVT_COLOR: appendConverted<QColor>(list, type, value); return true;
    default: return false;
    }
}

// An XML name the element tree also writes (its name rule refuses some XML names,
// such as those that begin with "xml" or "_").
bool isXmlName(const QString& name)
{
    if (name.isEmpty() || !QXMLElement().isXmlNameRule(name))
        return false;
    // After the tree's own rule, each character is checked against the XML name classes. The first
    // must be a letter, '_' or ':'; later ones may also be digits, '-', '.', combining marks or
    // the middle dot. "2nd" fails on its first character.
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        const bool ascii = c.unicode() < 0x80;
        const bool start = ascii ? (c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char(':'))
                                 : (c.isLetter() || c.category() == QChar::Number_Letter);
        const bool inner = start || (ascii ? (c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.'))
                                           : (c.isDigit() || c.isMark() || c == QChar(0xB7)));
        if (!(i == 0 ? start : inner))
            return false;
    }
    return true;
}

// A struct list holds its records by pointer; the pointer type does not matter.
QList<void*>* structList(void* list)
{
    return static_cast<QList<void*>*>(list);
}

QXMLElement* childOrNew(QXMLElement* parent, const QString& name)
{
    if (QXMLElement* child = parent->GetChild(name))
        return child;
    return parent->AddChild(name, QNodeValue(QNodeValue::NoneType));
}

void setText(QXMLElement* element, const QNodeValue& value)
{
    // The earlier text child is removed before the new one is added, so repeated writes do not
    // pile up text.
    element->RemoveChild(QString(), true);
    element->AddChild(QString(), value);
}

bool textOf(QXMLElement* element, QNodeValue* value)
{
    // On false, *value is untouched, so callers keep the variable's current value.
    if (!element)
        return false;
    QXMLElement* text = element->GetChild(QString());
    if (!text)
        return false;
    *value = text->GetValue();
    return true;
}

void BuildXmlTree(const SETTING_VAL_INFO& info, QXMLElement* root)
{
    // Existing section and key elements are reused, so several bindings in one section share one
    // section element.
    QXMLElement* key = childOrNew(childOrNew(root, info.strSection), info.strKey);
    setText(key, toQNodeValue(info.pValue, info.eType));
}

void BuildXmlTreeForBaseList(const SETTING_VAL_INFO& info, QXMLElement* root)
{
    const QList<QNodeValue> values = toQNodeValueList(info.pValue, itemType(info.eType));
    QXMLElement* section = root->GetChild(info.strSection);
    // Earlier key elements of this name in the section are removed. Then one key element per list
    // item is appended in list order; an empty list leaves the section with none.
    if (section)
        section->RemoveChild(info.strKey, false);
    else
        section = root->AddChild(info.strSection, QNodeValue(QNodeValue::NoneType));
    for (const QNodeValue& value : values)
        setText(section->AddChild(info.strKey, QNodeValue(QNodeValue::NoneType)), value);
}

void BuildXmlTreeForStructList(const SETTING_VAL_INFO& info, QXMLElement* root)
{
    const SETTING_VAL_TYPE type = itemType(info.eType);
    for (void* record : *structList(info.pValue)) {
        // llOffset is the member's byte offset inside one record.
        const char* member = static_cast<const char*>(record) + info.llOffset;
        QXMLElement* target = nullptr;
        // Each record goes into the first section of that name that still lacks this key,
        // otherwise into a new section. With records A and B bound on keys x and y, x creates
        // sections 1 and 2, then y puts A.y beside A.x and B.y beside B.x.
        for (QXMLElement* section : root->GetChildren(info.strSection)) {
            if (!section->GetChild(info.strKey)) {
                target = section;
                break;
            }
        }
        if (!target)
            target = root->AddChild(info.strSection, QNodeValue(QNodeValue::NoneType));
        setText(target->AddChild(info.strKey, QNodeValue(QNodeValue::NoneType)), toQNodeValue(member, type));
    }
}

void LoadDatas(const SETTING_VAL_INFO& info, QXMLElement* root)
{
    QXMLElement* section = root->GetChild(info.strSection);
    QNodeValue value;
    // A missing section, key or text leaves the variable at its current value.
    if (section && textOf(section->GetChild(info.strKey), &value))
        GetValueFromTextNode(info.pValue, info.eType, value);
}

void LoadDatasForBaseList(const SETTING_VAL_INFO& info, QXMLElement* root)
{
    QXMLElement* section = root->GetChild(info.strSection);
    if (!section)
        return;
    // Items are appended to whatever the list already holds; an unknown item type stops the read.
    const int count = section->GetChildArraySize(info.strKey);
    for (int i = 0; i < count; ++i) {
        QNodeValue value;
        if (!textOf(section->GetChildArrayIndexOf(info.strKey, i), &value))
            continue;
        if (!appendToList(info.pValue, itemType(info.eType), value))
            return;
    }
}

void LoadDatasForStructList(const SETTING_VAL_INFO& info, QXMLElement* root)
{
    const int count = root->GetChildArraySize(info.strSection);
    QList<void*>* records = structList(info.pValue);
    // The fill function is asked for count records only when the list is empty, so a second
    // binding on the same list reuses the records the first one created.
    if (records->isEmpty())
        info.pfnFillList(info.pValue, count);
    // Both bounds apply: with 3 sections and a list of 2 records, only 2 records are read.
    for (int i = 0; i < count && i < records->size(); ++i) {
        QXMLElement* section = root->GetChildArrayIndexOf(info.strSection, i);
        QNodeValue value;
        if (section && textOf(section->GetChild(info.strKey), &value))
            GetValueFromTextNode(static_cast<char*>(records->at(i)) + info.llOffset, itemType(info.eType), value);
    }
}

} // namespace

CBaseSetting::CBaseSetting() = default;
CBaseSetting::~CBaseSetting() = default;

bool CBaseSetting::addBinding(const SETTING_VAL_INFO& info)
{
    // A name that is not an XML name would be written as it is and make the whole
    // file unreadable at the next load.
    if (!isXmlName(info.strSection) || !isXmlName(info.strKey)) {
        qDebug("Bind refused, not an XML name: \"%s\" / \"%s\"", qUtf8Printable(info.strSection),
               qUtf8Printable(info.strKey));
        MMLog("Settings: binding refused, not an XML name: \"%s\" / \"%s\"", qUtf8Printable(info.strSection),
              qUtf8Printable(info.strKey));
        return false;
    }
    // For the same section and key: the same address is refused, and another non-null address is
    // refused. A binding whose address is null takes the new address but keeps its own type,
    // offset and fill function.
    for (SETTING_VAL_INFO& bound : m_values) {
        if (bound.strSection != info.strSection || bound.strKey != info.strKey)
            continue;
        if (bound.pValue == info.pValue) {
            qDebug("Bind twice");
            return false;
        }
        if (bound.pValue) {
            qDebug("Bind different");
            return false;
        }
        bound.pValue = info.pValue;
        return true;
    }
    m_values.append(info);
    return true;
}

bool CBaseSetting::Bind(const QString& section, const QString& key, SETTING_VAL_TYPE type, void* value)
{
    SETTING_VAL_INFO info;
    info.strSection = section;
    info.strKey = key;
    info.pValue = value;
    info.eType = type;
    return addBinding(info);
}

bool CBaseSetting::BindStructList(const QString& section, const QString& key, SETTING_VAL_TYPE type, void* list,
                                  qint64 offset, PFN_FILL_LIST fill)
{
    SETTING_VAL_INFO info;
    info.strSection = section;
    info.strKey = key;
    info.pValue = list;
    info.eType = type;
    info.llOffset = offset;
    info.pfnFillList = fill;
    return addBinding(info);
}

bool CBaseSetting::Load(const QString& path)
{
    if (path.isEmpty())
        return false;
    QXMLElement* root = QXMLElement::CreateElementByFile(path);
    if (!root) {
        // A file that yields no tree is set aside through DamagedFile, and no variable changes.
        DamagedFile::keepAside(path);
        return false;
    }
    for (const SETTING_VAL_INFO& info : m_values) {
        if (!info.pValue)
            continue;
        if (!isList(info.eType))
            LoadDatas(info, root);
        else if (info.pfnFillList)
            LoadDatasForStructList(info, root);
        else
            LoadDatasForBaseList(info, root);
    }
    QXMLElement::ReleaseElement(root);
    return true;
}

bool CBaseSetting::Save(const QString& path)
{
    if (path.isEmpty())
        return false;
    // Every save starts from an empty tree, so places that are no longer bound are not written.
    QXMLElement* root = QXMLElement::CreateElementByName(QLatin1String(kRootName));
    bool structListsStarted = false;
    for (const SETTING_VAL_INFO& info : m_values) {
        if (!info.pValue)
            continue;
        if (!isList(info.eType)) {
            BuildXmlTree(info, root);
        } else if (info.pfnFillList) {
            // Sections are dropped only before the first record-list binding. This includes any
            // sections with that name that earlier plain bindings built in this save; later record
            // lists under another section name are not cleared.
            if (!structListsStarted) {
                RemoveSecNodes(info.strSection, root);
                structListsStarted = true;
            }
            BuildXmlTreeForStructList(info, root);
        } else {
            BuildXmlTreeForBaseList(info, root);
        }
    }
    // The root is released whether or not the write succeeded.
    const bool written = root->ExportXmlFile(path);
    QXMLElement::ReleaseElement(root);
    return written;
}

bool CBaseSetting::RemoveSecNodes(QString section, QXMLElement* root)
{
    // False for a null root or an empty section name; otherwise removes the children named section
    // from root and answers true.
    if (!root || section.isEmpty())
        return false;
    root->RemoveChild(section, false);
    return true;
}

const QVector<SETTING_VAL_INFO>& CBaseSetting::getValues() const
{
    // The reference stays valid only until a later binding changes the vector.
    return m_values;
}
