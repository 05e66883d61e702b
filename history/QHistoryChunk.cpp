/*
 * Describes every stored value once, in a table of key and member pointer. Copying, clearing,
 * loading from XML, getting and setting by key, and writing XML all walk that table, so the same
 * keys mean the same members everywhere. Every store resets `m_strSearchText` to null. Value(key,
 * kind) formats the numeric and path values through DisplayFormat, and the other keys fall back to
 * their raw text.
 */
#include "history/QHistoryChunk.h"

#include "foundation/paths/QRNProjectPath.h"
#include "foundation/xml/QXMLElement.h"
#include "history/DisplayFormat.h"

#include <QCoreApplication>
#include <QHash>

namespace {
// The element name for ToHistoryNode. AppendHistoryLine writes the same name as a literal.
const QString kItemName = QStringLiteral("HISTORY_ITEM");
}

// One stored value: its key and where it lives. Exactly one of the member pointers is set.
struct QHistoryChunk::Field
{
    const char* key;
    QString QHistoryChunk::*text;
    quint64 QHistoryChunk::*count;
    int QHistoryChunk::*number;
    bool QHistoryChunk::*flag;
    // Written only when set, so that records without it keep their layout.
    bool onlyWhenSet;
};

namespace {
using C = QHistoryChunk;
}

const QHistoryChunk::Field* QHistoryChunk::fieldTable()
{
    // In the order of the file's attributes; ended by an entry without key.
    static const Field fields[] = {
        {"FilePath", &C::m_strFilePath, nullptr, nullptr, nullptr, false},
        {"FileSize", nullptr, &C::m_nFileSize, nullptr, nullptr, false},
        {"Duration", nullptr, &C::m_nDuration, nullptr, nullptr, false},
        {"CreateTime", nullptr, &C::m_nCreateTime, nullptr, nullptr, false},
        {"PlayPosition", nullptr, &C::m_nPlayPosition, nullptr, nullptr, false},
        {"Width", nullptr, nullptr, &C::m_nWidth, nullptr, false},
        {"Height", nullptr, nullptr, &C::m_nHeight, nullptr, false},
        {"BitRate", nullptr, &C::m_nBitRate, nullptr, nullptr, false},
        {"SampleRate", nullptr, &C::m_nSampleRate, nullptr, nullptr, false},
        {"Channels", nullptr, nullptr, &C::m_nChannels, nullptr, false},
        {"Artist", &C::m_strArtist, nullptr, nullptr, nullptr, false},
        {"Title", &C::m_strTitle, nullptr, nullptr, nullptr, false},
        {"Album", &C::m_strAlbum, nullptr, nullptr, nullptr, false},
        {"CoverPath", &C::m_strCoverPath, nullptr, nullptr, nullptr, false},
        {"IsNewFile", nullptr, nullptr, nullptr, &C::m_bIsNewFile, false},
        {"Data", &C::m_strData, nullptr, nullptr, nullptr, false},
        {"Category", &C::m_strCategory, nullptr, nullptr, nullptr, false},
        {"MediaType", &C::m_strMediaType, nullptr, nullptr, nullptr, false},
        {"FormatType", &C::m_strFormatType, nullptr, nullptr, nullptr, false},
        {"Incomplete", nullptr, nullptr, nullptr, &C::m_bIncomplete, true},
        {nullptr, nullptr, nullptr, nullptr, nullptr, false},
    };
    // The loops stop at the terminating entry, whose key is null.
    return fields;
}

const QHistoryChunk::Field* QHistoryChunk::findField(const QString& key)
{
    // Built on first use. Every later lookup is one hash probe.
    static const QHash<QString, const Field*> byKey = [] {
        QHash<QString, const Field*> map;
        for (const Field* f = fieldTable(); f->key; ++f)
            map.insert(QString::fromLatin1(f->key), f);
        return map;
    }();
    // An unknown key gives null.
    return byKey.value(key, nullptr);
}

QHistoryChunk::TextField QHistoryChunk::textField(const QString& key)
{
    // Gives null for unknown keys and for keys whose value is not text.
    const Field* f = findField(key.trimmed());
    return f ? f->text : nullptr;
}

QHistoryChunk::QHistoryChunk(bool withMutex)
    : IHistoryChunk(withMutex)
{
}

QHistoryChunk::QHistoryChunk(QXMLElement* element, bool withMutex)
    : IHistoryChunk(withMutex)
{
    InitItem(element);
}

QHistoryChunk::QHistoryChunk(QHistoryChunk* other, bool withMutex)
    : IHistoryChunk(withMutex)
{
    // A null source leaves the defaults.
    if (other)
        *this = *other;
}

QHistoryChunk::~QHistoryChunk() = default;

QHistoryChunk& QHistoryChunk::operator=(const QHistoryChunk& other)
{
    if (this == &other)
        return *this;
    // Every stored value, the new-file mark and the host's data included: a copy that dropped
    // them would lose the application icon of the recording.
    for (const Field* f = fieldTable(); f->key; ++f) {
        // The flag branch is taken whenever the other three pointers are null.
        if (f->text)
            this->*(f->text) = other.*(f->text);
        else if (f->count)
            this->*(f->count) = other.*(f->count);
        else if (f->number)
            this->*(f->number) = other.*(f->number);
        else
            this->*(f->flag) = other.*(f->flag);
    }
    // Reset to null so that the copy makes its own search text again.
    m_strSearchText = QString();
    return *this;
}

void QHistoryChunk::InitItem()
{
    // Texts become empty, numbers 0 and flags false.
    for (const Field* f = fieldTable(); f->key; ++f) {
        if (f->text)
            (this->*(f->text)).clear();
        else if (f->count)
            this->*(f->count) = 0;
        else if (f->number)
            this->*(f->number) = 0;
        else
            this->*(f->flag) = false;
    }
    m_strSearchText = QString();
}

void QHistoryChunk::InitItem(QXMLElement* element)
{
    // A null or childless element leaves the record as the constructor left it.
    if (!element || element->GetChildCount() == 0)
        return;
    for (int i = 0, n = element->GetChildCount(); i < n; ++i) {
        const QXMLElement* child = element->GetChildAt(i);
        if (!child)
            continue;
        const QString name = child->GetName();
        if (name.isEmpty())
            continue;
        // Children with unknown names are ignored. A repeated name keeps its last value.
        if (const Field* f = findField(name))
            store(*f, child->GetValue());
    }
    // Paths are put in the project's path form once they are loaded.
    QRNProjectPath::formatPath(m_strFilePath);
    QRNProjectPath::formatPath(m_strCoverPath);
}

void QHistoryChunk::store(const Field& field, QNodeValue value)
{
    // Any stored value can change what the search sees, so the cached text is dropped.
    m_strSearchText = QString();
    if (field.text)
        this->*(field.text) = value.toQString();
    else if (field.count)
        this->*(field.count) = value.toQUInt64();
    else if (field.number)
        this->*(field.number) = value.toInt();
    else
        this->*(field.flag) = value.toBool();
}

QNodeValue QHistoryChunk::load(const Field& field) const
{
    if (field.text)
        return QNodeValue(this->*(field.text));
    // Cast to unsigned long long to pick that QNodeValue constructor.
    if (field.count)
        return QNodeValue(static_cast<unsigned long long>(this->*(field.count)));
    if (field.number)
        return QNodeValue(this->*(field.number));
    return QNodeValue(this->*(field.flag));
}

void QHistoryChunk::SetValue(QString key, QNodeValue value)
{
    if (const Field* f = findField(key.trimmed()))
        store(*f, value);
}

QNodeValue QHistoryChunk::Value(QString key) const
{
    key = key.trimmed();
    if (const Field* f = findField(key))
        return load(*f);
    // The derived keys are built from two values, for example "1920x1080" or "44100x2". They are
    // empty unless both parts are set.
    if (key == QLatin1String("Resolution")) {
        if (m_nWidth > 0 && m_nHeight > 0)
            return QNodeValue(QStringLiteral("%1x%2").arg(m_nWidth).arg(m_nHeight));
        return QNodeValue(QString(""));
    }
    if (key == QLatin1String("AudioQuality")) {
        if (m_nSampleRate != 0 && m_nChannels > 0)
            return QNodeValue(QStringLiteral("%1x%2").arg(m_nSampleRate).arg(m_nChannels));
        return QNodeValue(QString(""));
    }
    // Unknown keys read as an empty string.
    return QNodeValue(QString(""));
}

QString QHistoryChunk::Value(QString key, HistoryDisplay kind)
{
    key = key.trimmed();
    if (key == QLatin1String("FilePath"))
        return DisplayFormat::filePathFormat(m_strFilePath, kind);
    if (key == QLatin1String("CoverPath"))
        return DisplayFormat::filePathFormat(m_strCoverPath, kind);
    if (key == QLatin1String("FileSize"))
        return DisplayFormat::sizeFormat(m_nFileSize, kind);
    if (key == QLatin1String("Duration"))
        return DisplayFormat::timeFormat(m_nDuration, kind);
    if (key == QLatin1String("CreateTime")) {
        // Stored in microseconds; the formatter reads seconds.
        return DisplayFormat::dateTimeFormat(m_nCreateTime / 1000000, kind);
    }
    if (key == QLatin1String("PlayPosition"))
        return DisplayFormat::timeFormat(m_nPlayPosition, kind);
    if (key == QLatin1String("BitRate"))
        return DisplayFormat::bitFormat(m_nBitRate, kind);
    if (key == QLatin1String("SampleRate"))
        return DisplayFormat::frequencyFormat(m_nSampleRate, kind);
    if (key == QLatin1String("Channels"))
        return DisplayFormat::channelsFormat(m_nChannels, kind);
    // Example: "mp3" is shown as "MP3".
    if (key == QLatin1String("FormatType"))
        return m_strFormatType.toUpper();
    // Category and MediaType are translated only for HD_Translate, in the "QObject" context.
    if (kind == HD_Translate && (key == QLatin1String("Category") || key == QLatin1String("MediaType"))) {
        const QByteArray source = (key == QLatin1String("Category") ? m_strCategory : m_strMediaType).toUtf8();
        return QCoreApplication::translate("QObject", source.constData());
    }
    // Every other key is shown as its raw value.
    return Value(key).toQString();
}

QXMLElement* QHistoryChunk::ToHistoryNode()
{
    QXMLElement* element = QXMLElement::CreateElementByName(kItemName);
    if (!element)
        return nullptr;
    // Stored paths are normalised in place before they are written.
    normalisePaths();
    for (const Field* f = fieldTable(); f->key; ++f) {
        // A value marked onlyWhenSet is written only when it reads true, so Incomplete is left out
        // when false.
        if (!f->onlyWhenSet || load(*f).toBool())
            AddHistoryNode(element, QString::fromLatin1(f->key), load(*f));
    }
    return element;
}

void QHistoryChunk::normalisePaths()
{
    QRNProjectPath::formatPath(m_strFilePath);
    QRNProjectPath::formatPath(m_strCoverPath);
}

void QHistoryChunk::AppendHistoryLine(std::string& out) const
{
    out += "    <HISTORY_ITEM";
    for (const Field* f = fieldTable(); f->key; ++f) {
        QNodeValue value = load(*f);
        // Empty values are left out as well.
        if ((f->onlyWhenSet && !value.toBool()) || value.Value().isEmpty())
            continue;
        // The method is const, so the paths are formatted on a copy.
        if (f->text == &C::m_strFilePath || f->text == &C::m_strCoverPath) {
            QString path = value.Value();
            QRNProjectPath::formatPath(path);
            QXMLElement::AppendAttribute(out, f->key, path);
            continue;
        }
        QXMLElement::AppendAttribute(out, f->key, value.Value());
    }
    out += " />";
}

void QHistoryChunk::AddHistoryNode(QXMLElement* element, QString key, QNodeValue value)
{
    // Empty values add no child, so ToHistoryNode writes only the values that are set.
    if (!element || value.isEmpty())
        return;
    element->AddChild(key, value);
}
