/*
 * Parses an XML property list by recursive descent: readData checks the plist wrapper and hands
 * its single child to readValue, which dispatches on the element name to readDict, readArray or a
 * scalar conversion. Each reader leaves the stream on the end element of what it read, so the
 * caller's next readNextStartElement moves to a sibling or ends the loop at the parent's end.
 * Every failure is raised as an error on the shared reader, so readData can report one message and
 * clear the result.
 */
#include "platform/bundles/PropertyList.h"

#include "platform/files/BoundedFileReader.h"

#include <QDateTime>
#include <QXmlStreamReader>

namespace platform {

namespace {

// Nesting deeper than this is no property list a program writes; refusing it
// keeps a hostile file from exhausting the stack.
constexpr int kMaxDepth = 64;

bool readValue(QXmlStreamReader& xml, QVariant& value, int depth);

// Depth counts containers from the root value at zero, so a value nested 65 levels down is
// refused.
bool readDict(QXmlStreamReader& xml, QVariant& value, int depth)
{
    QVariantMap map;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("key")) {
            xml.raiseError(QStringLiteral("expected a key in a dict"));
            return false;
        }
        // readElementText leaves the reader on the key's end element, so the next call steps to
        // the value's start element.
        const QString key = xml.readElementText();
        if (xml.hasError() || !xml.readNextStartElement()) {
            if (!xml.hasError())
                xml.raiseError(QStringLiteral("key without a value"));
            return false;
        }
        QVariant item;
        if (!readValue(xml, item, depth + 1))
            return false;
        // A repeated key overwrites the earlier one, so the last value wins; an empty dict yields
        // an empty map.
        map.insert(key, item);
    }
    value = map;
    return !xml.hasError();
}

bool readArray(QXmlStreamReader& xml, QVariant& value, int depth)
{
    QVariantList list;
    while (xml.readNextStartElement()) {
        QVariant item;
        if (!readValue(xml, item, depth + 1))
            return false;
        list.append(item);
    }
    value = list;
    return !xml.hasError();
}

// On entry the reader stands on the value's start element; on success it
// stands on its end element.
bool readValue(QXmlStreamReader& xml, QVariant& value, int depth)
{
    if (depth > kMaxDepth) {
        xml.raiseError(QStringLiteral("nesting too deep"));
        return false;
    }
    // The name is a reference into the reader's buffer, valid only until the next read, hence the
    // copy into kind before readElementText.
    const QStringRef name = xml.name();
    if (name == QLatin1String("dict"))
        return readDict(xml, value, depth);
    if (name == QLatin1String("array"))
        return readArray(xml, value, depth);
    if (name == QLatin1String("true") || name == QLatin1String("false")) {
        value = (name == QLatin1String("true"));
        // Moves past the empty element to its end element, as readValue promises the caller.
        xml.skipCurrentElement();
        return !xml.hasError();
    }
    const QString kind = name.toString();
    const QString text = xml.readElementText();
    if (xml.hasError())
        return false;
    bool ok = true;
    if (kind == QLatin1String("string")) {
        value = text;
    } else if (kind == QLatin1String("integer")) {
        // Text that is not a number, or one that overflows 64 bits, clears ok and is reported as
        // malformed integer.
        value = text.trimmed().toLongLong(&ok);
    } else if (kind == QLatin1String("real")) {
        value = text.trimmed().toDouble(&ok);
    } else if (kind == QLatin1String("date")) {
        const QDateTime date = QDateTime::fromString(text.trimmed(), Qt::ISODate);
        ok = date.isValid();
        value = date;
    } else if (kind == QLatin1String("data")) {
        // Base64 text is decoded without a check, so data never fails here.
        value = QByteArray::fromBase64(text.toLatin1());
    } else {
        xml.raiseError(QStringLiteral("unknown value element ") + kind);
        return false;
    }
    if (!ok)
        xml.raiseError(QStringLiteral("malformed ") + kind);
    return ok;
}

} // namespace

bool PropertyList::readData(const QByteArray& data, QVariant& root, QString* error)
{
    QXmlStreamReader xml(data);
    root = QVariant();
    bool ok = false;
    // The first element must be plist; a file whose first element is anything else is refused.
    if (xml.readNextStartElement() && xml.name() == QLatin1String("plist")) {
        if (xml.readNextStartElement()) {
            ok = readValue(xml, root, 0);
            // Nothing but the closing plist element may follow the value.
            if (ok && xml.readNextStartElement()) {
                xml.raiseError(QStringLiteral("more than one top-level value"));
                ok = false;
            }
        } else if (!xml.hasError()) {
            xml.raiseError(QStringLiteral("empty property list"));
        }
    } else if (!xml.hasError()) {
        xml.raiseError(QStringLiteral("not a property list"));
    }
    // Catches errors the reader found after the value was read, such as a document that ends
    // without closing plist.
    if (ok)
        ok = !xml.hasError();
    if (!ok) {
        // The result is cleared on any failure, so a caller never sees a partly built tree.
        root = QVariant();
        if (error)
            *error = xml.errorString();
    }
    return ok;
}

bool PropertyList::readFile(const QString& path, QVariant& root, QString* error)
{
    // Another program's file, read at start: a FIFO or a device in its place must not hold the
    // start, nor an endless one take all memory.
    QByteArray data;
    const BoundedFileReader::Result read = BoundedFileReader::read(path, BoundedFileReader::kDefaultLimit, &data);
    if (read != BoundedFileReader::Result::Read) {
        root = QVariant();
        // Any outcome other than Read or Missing is reported as a file that is not regular or
        // exceeds the limit.
        if (error)
            *error = read == BoundedFileReader::Result::Missing
                         ? QStringLiteral("no such file")
                         : QStringLiteral("not a regular file within %1 bytes").arg(BoundedFileReader::kDefaultLimit);
        return false;
    }
    return readData(data, root, error);
}

QVariantMap PropertyList::readDictionary(const QString& path)
{
    QVariant root;
    // A read failure and a top level that is not a dictionary both give the same empty map as an
    // empty dictionary.
    if (!readFile(path, root) || root.type() != QVariant::Map)
        return {};
    return root.toMap();
}

} // namespace platform
