/*
 * Describes a record's plain fields as a table of entries. Each entry holds a name, a kind derived
 * at compile time from the member's type, a reset value held as a double, a saved name and an
 * accessor returning the member's address. value() and setValue() convert between the member and a
 * QVariant by switching on the kind. reset() writes resetVariant() through setValue(), and
 * resetMediaRecord does that for every entry. The MEDIA_FIELD macros build entries from one member
 * expression, so the kind and the accessor refer to the same member.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVector>

#include <cstdint>
#include <type_traits>

// The kinds of value a layer record's plain fields hold.
enum class QMediaFieldKind { Bool, Int32, UInt32, Int64, UInt64, Double, Text, Utf8 };

template <class T>
constexpr QMediaFieldKind mediaFieldKindOf()
{
    // Matches the member's exact type. A type outside the eight listed fails to compile through
    // the static_assert below rather than at run time.
    if constexpr (std::is_same_v<T, bool>)
        return QMediaFieldKind::Bool;
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return QMediaFieldKind::Int32;
    else if constexpr (std::is_same_v<T, std::uint32_t>)
        return QMediaFieldKind::UInt32;
    else if constexpr (std::is_same_v<T, qint64>)
        return QMediaFieldKind::Int64;
    else if constexpr (std::is_same_v<T, quint64>)
        return QMediaFieldKind::UInt64;
    else if constexpr (std::is_same_v<T, double>)
        return QMediaFieldKind::Double;
    else if constexpr (std::is_same_v<T, QString>)
        return QMediaFieldKind::Text;
    else {
        static_assert(std::is_same_v<T, QByteArray>, "a record field of an unknown kind");
        return QMediaFieldKind::Utf8;
    }
}

// One plain field of a layer record: its name, kind, reset value (texts reset to empty) and
// the name the setting files save it under (null: not saved). Each record keeps its fields in
// one table; reset, the setting files and the tests all read that table.
template <class R>
struct QMediaRecordField
{
    const char* name;
    QMediaFieldKind kind;
    // Held as a double for every kind. Integer resets go back through toLongLong, so
    // qint32(0xFFFFFFFFu) is stored as -1.0 and restored as -1.
    double resetValue;
    const char* savedName;
    // Returns the member's address inside the given record. value() and setValue() cast it to the
    // type the kind names, so a kind and an accessor for different members would read the wrong
    // type.
    void* (*at)(R&);

    void reset(R& record) const { setValue(record, resetVariant()); }

    QVariant resetVariant() const
    {
        // Text kinds ignore resetValue and always reset to an empty QString or QByteArray.
        switch (kind) {
        case QMediaFieldKind::Text:
            return QString();
        case QMediaFieldKind::Utf8:
            return QByteArray();
        default:
            return resetValue;
        }
    }

    QVariant value(const R& record) const
    {
        // The const_cast only lets the one accessor serve const records; value() reads through the
        // pointer and never writes.
        void* p = at(const_cast<R&>(record));
        switch (kind) {
        case QMediaFieldKind::Bool:
            return *static_cast<bool*>(p);
        case QMediaFieldKind::Int32:
            return *static_cast<std::int32_t*>(p);
        case QMediaFieldKind::UInt32:
            return *static_cast<std::uint32_t*>(p);
        case QMediaFieldKind::Int64:
            return *static_cast<qint64*>(p);
        case QMediaFieldKind::UInt64:
            return *static_cast<quint64*>(p);
        case QMediaFieldKind::Double:
            return *static_cast<double*>(p);
        case QMediaFieldKind::Text:
            return *static_cast<QString*>(p);
        case QMediaFieldKind::Utf8:
            return *static_cast<QByteArray*>(p);
        }
        // Reached by no listed kind; it yields an invalid QVariant.
        return {};
    }

    void setValue(R& record, const QVariant& v) const
    {
        void* p = at(record);
        switch (kind) {
        case QMediaFieldKind::Bool:
            *static_cast<bool*>(p) = v.toBool();
            break;
        // Both 32-bit kinds read a 64-bit integer and then narrow it, so an unsigned reset such as
        // 4278190080.0 becomes the same quint32 value.
        case QMediaFieldKind::Int32:
            *static_cast<std::int32_t*>(p) = std::int32_t(v.toLongLong());
            break;
        case QMediaFieldKind::UInt32:
            *static_cast<std::uint32_t*>(p) = std::uint32_t(v.toLongLong());
            break;
        case QMediaFieldKind::Int64:
            *static_cast<qint64*>(p) = v.toLongLong();
            break;
        case QMediaFieldKind::UInt64:
            *static_cast<quint64*>(p) = v.toULongLong();
            break;
        case QMediaFieldKind::Double:
            *static_cast<double*>(p) = v.toDouble();
            break;
        case QMediaFieldKind::Text:
            *static_cast<QString*>(p) = v.toString();
            break;
        case QMediaFieldKind::Utf8:
            *static_cast<QByteArray*>(p) = v.toByteArray();
            break;
        }
    }
};

// Resets every field of the table.
template <class R>
void resetMediaRecord(R& record, const QVector<QMediaRecordField<R>>& fields)
{
    // Each entry writes only its own member, so table order does not change the result.
    for (const QMediaRecordField<R>& f : fields)
        f.reset(record);
}

// A field saved under its own name, one saved under another name (null: not saved).
#define MEDIA_FIELD(R, member, reset) MEDIA_FIELD_SAVED(R, member, reset, #member)
// Labels the entry with the member's own spelling. MEDIA_FIELD_AT takes the label separately so
// that array elements such as videoPair[0] can be named, and derives the kind from decltype of the
// member expression with the reference removed.
#define MEDIA_FIELD_SAVED(R, member, reset, saved) \
    MEDIA_FIELD_AT(R, #member, member, reset, saved)
// The captureless lambda converts to the plain function pointer at, and takes the address of the
// same expression the kind was derived from.
#define MEDIA_FIELD_AT(R, label, expr, reset, saved)                                                              \
    QMediaRecordField<R> { label, mediaFieldKindOf<std::remove_reference_t<decltype(std::declval<R&>().expr)>>(), \
                           double(reset), saved, [](R& r) -> void* { return &r.expr; } }
