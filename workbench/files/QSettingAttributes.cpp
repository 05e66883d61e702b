/*
 * Implements the non-template half of the attribute codec. differs compares a field's current and
 * default values by kind, setAttribute spells a value as attribute text, and parse turns attribute
 * text back into a QVariant of the kind's type. The header's templates call differs before
 * setAttribute when writing, and parse when reading.
 */
#include "workbench/files/QSettingAttributes.h"

#include <cmath>

bool QSettingAttributes::differs(QMediaFieldKind kind, const QVariant& a, const QVariant& b)
{
    switch (kind) {
    case QMediaFieldKind::Bool:
        return a.toBool() != b.toBool();
    case QMediaFieldKind::Int32:
    case QMediaFieldKind::Int64:
        return a.toLongLong() != b.toLongLong();
    case QMediaFieldKind::UInt32:
    case QMediaFieldKind::UInt64:
        return a.toULongLong() != b.toULongLong();
    case QMediaFieldKind::Double: {
        const double x = a.toDouble(), y = b.toDouble();
        // NaN never equals anything, so a NaN field always counts as changed and is written even
        // when save-default is off.
        return std::isnan(x) || std::isnan(y) || x != y;
    }
    case QMediaFieldKind::Text:
        return a.toString() != b.toString();
    case QMediaFieldKind::Utf8:
        return a.toByteArray() != b.toByteArray();
    }
    // Reached only for a kind value outside the enumerators, which is then treated as changed.
    return true;
}

void QSettingAttributes::setAttribute(QDomElement& element, const QString& name, QMediaFieldKind kind,
                                      const QVariant& value)
{
    switch (kind) {
    case QMediaFieldKind::Bool:
        // Written as "1"/"0"; parse accepts any integer, so "2" reads back as true, while "true"
        // fails toInt and reads as false.
        element.setAttribute(name, value.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
        break;
    case QMediaFieldKind::Int32:
    case QMediaFieldKind::Int64:
        // Both widths share one branch by widening to 64 bits.
        element.setAttribute(name, value.toLongLong());
        break;
    case QMediaFieldKind::UInt32:
    case QMediaFieldKind::UInt64:
        element.setAttribute(name, value.toULongLong());
        break;
    case QMediaFieldKind::Double:
        element.setAttribute(name, value.toDouble());
        break;
    case QMediaFieldKind::Text:
        element.setAttribute(name, value.toString());
        break;
    case QMediaFieldKind::Utf8:
        // The record keeps C text: what follows a zero byte is not part of it.
        element.setAttribute(name, QString::fromUtf8(value.toByteArray().constData()));
        break;
    }
}

QVariant QSettingAttributes::parse(QMediaFieldKind kind, const QString& text, bool acceptsSigned)
{
    bool ok = false;
    switch (kind) {
    case QMediaFieldKind::Bool: {
        const int v = text.toInt(&ok, 10);
        // Empty or malformed text gives false.
        return ok && v != 0;
    }
    case QMediaFieldKind::Int32: {
        const int v = text.toInt(&ok, 10);
        return ok ? v : 0;
    }
    case QMediaFieldKind::UInt32: {
        const uint v = text.toUInt(&ok, 10);
        if (ok)
            return v;
        if (acceptsSigned) {
            // Example: "-1" fails toUInt, then toInt gives -1, which is stored as 4294967295.
            const int s = text.toInt(&ok, 10);
            if (ok)
                return uint(s);
        }
        return 0u;
    }
    case QMediaFieldKind::Int64:
    case QMediaFieldKind::UInt64: {
        // Times are read signed, as every file so far spells them.
        const qlonglong v = text.toLongLong(&ok, 10);
        // A value above the signed 64-bit range, such as "18446744073709551615", fails toLongLong
        // and reads as 0.
        return ok ? v : qlonglong(0);
    }
    case QMediaFieldKind::Double: {
        const double v = text.toDouble(&ok);
        return ok ? v : 0.0;
    }
    case QMediaFieldKind::Text:
        return text;
    case QMediaFieldKind::Utf8:
        // Re-encoded to UTF-8 bytes for the record's byte-array fields.
        return text.toUtf8();
    }
    return {};
}
