/*
 * Keeps each value as text plus a type code. The constructors format numbers, booleans, geometry
 * and colours into that text, and each to* accessor parses the text again when it is called.
 * Points and sizes are written as "a,b", rectangles as "x,y,w,h" and colours by QColor::name().
 * Because copying goes through the virtual Value() and Type(), a value copies whatever the source
 * reports.
 */
#include "foundation/xml/QNodeValue.h"

#include <QVariant>

#include <cstdlib>

QNodeValue::QNodeValue(ValueType type) : m_nType(type) {}
QNodeValue::QNodeValue(int value) : m_strValue(QString::number(value)), m_nType(IntType) {}
QNodeValue::QNodeValue(long long value) : m_strValue(QString::number(value)), m_nType(IntType) {}
QNodeValue::QNodeValue(unsigned int value) : m_strValue(QString::number(value)), m_nType(UIntType) {}
QNodeValue::QNodeValue(unsigned long long value) : m_strValue(QString::number(value)), m_nType(UIntType) {}
// Six significant digits in 'g' form, so 3.14159265 is stored as "3.14159" and 1234567.0 as
// "1.23457e+06", which reads back as 1234570.
QNodeValue::QNodeValue(double value) : m_strValue(QString::number(value, 'g', 6)), m_nType(DoubleType) {}
// Stored as "1" or "0". toBool reads it through QVariant, so text such as "false" or "0" gives
// false and an empty text gives false too.
QNodeValue::QNodeValue(bool value) : m_strValue(value ? QStringLiteral("1") : QStringLiteral("0")), m_nType(BoolType) {}
QNodeValue::QNodeValue(const QString& value) : m_strValue(value), m_nType(StringType) {}
QNodeValue::QNodeValue(const char* value)
    : m_strValue(value ? QString::fromUtf8(value) : QString()), m_nType(StringType)
{
}
QNodeValue::QNodeValue(const QPoint& value)
    : m_strValue(QStringLiteral("%1,%2").arg(value.x()).arg(value.y())), m_nType(PointType)
{
}
QNodeValue::QNodeValue(const QSize& value)
    : m_strValue(QStringLiteral("%1,%2").arg(value.width()).arg(value.height())), m_nType(SizeType)
{
}
QNodeValue::QNodeValue(const QRect& value)
    : m_strValue(QStringLiteral("%1,%2,%3,%4").arg(value.x()).arg(value.y()).arg(value.width()).arg(value.height())),
      m_nType(RectType)
{
}
QNodeValue::QNodeValue(const QColor& value) : m_strValue(value.name()), m_nType(ColorType) {}
QNodeValue::QNodeValue(const QNodeValue& other) : m_strValue(other.m_strValue), m_nType(other.m_nType) {}

QNodeValue& QNodeValue::operator=(const QNodeValue& other)
{
    // Through the virtual accessors: a value copies what the source reports.
    m_nType = other.Type();
    m_strValue = other.Value();
    return *this;
}

int QNodeValue::toInt()
{
    // C library reading: leading blanks and a sign, digits up to the first other
    // character, the low 32 bits of the 64-bit result.
    const QByteArray utf8 = m_strValue.toUtf8();
    // For "4294967297" strtoll returns 2^32+1 and the cast keeps only 1. "12abc" gives 12, and
    // text with no leading digits gives 0.
    return static_cast<int>(static_cast<quint32>(std::strtoll(utf8.constData(), nullptr, 10)));
}

unsigned int QNodeValue::toUInt()
{
    // Reuses the bits of toInt, so "-1" becomes 4294967295.
    return static_cast<unsigned int>(toInt());
}

qint64 QNodeValue::toQInt64()
{
    // QString parsing rejects the whole text on any stray character, so "12abc" gives 0 here,
    // while toInt gives 12.
    return m_strValue.toLongLong(nullptr, 10);
}

quint64 QNodeValue::toQUInt64()
{
    return m_strValue.toULongLong(nullptr, 10);
}

float QNodeValue::toFloat()
{
    return m_strValue.toFloat();
}

double QNodeValue::toDouble()
{
    return m_strValue.toDouble();
}

bool QNodeValue::toBool()
{
    return QVariant(m_strValue).toBool();
}

QString QNodeValue::toQString()
{
    return m_strValue;
}

QPoint QNodeValue::toQPoint()
{
    const QStringList parts = m_strValue.split(QLatin1Char(','));
    // A text with the wrong number of parts yields (0,0). A part that is not a number reads as 0.
    if (parts.size() != 2)
        return QPoint(0, 0);
    return QPoint(parts.at(0).toInt(nullptr, 10), parts.at(1).toInt(nullptr, 10));
}

QSize QNodeValue::toQSize()
{
    const QStringList parts = m_strValue.split(QLatin1Char(','));
    // A malformed text gives (-1,-1), the same value as a default QSize, which counts as invalid.
    if (parts.size() != 2)
        return QSize(-1, -1);
    return QSize(parts.at(0).toInt(nullptr, 10), parts.at(1).toInt(nullptr, 10));
}

QRect QNodeValue::toQRect()
{
    const QStringList parts = m_strValue.split(QLatin1Char(','));
    // A malformed text gives a null QRect.
    if (parts.size() != 4)
        return QRect();
    return QRect(parts.at(0).toInt(nullptr, 10), parts.at(1).toInt(nullptr, 10), parts.at(2).toInt(nullptr, 10),
                 parts.at(3).toInt(nullptr, 10));
}

QColor QNodeValue::toQColor()
{
    QColor color;
    // A name QColor does not know leaves the colour invalid.
    color.setNamedColor(m_strValue);
    return color;
}

QString QNodeValue::Value() const
{
    return m_strValue;
}

QNodeValue::ValueType QNodeValue::Type() const
{
    return m_nType;
}

bool QNodeValue::isEmpty()
{
    return m_strValue.isEmpty();
}

bool QNodeValue::isNull()
{
    // Null only when the value never got text, as with the type-code constructor or a null char
    // pointer. An empty QString passed in is empty but not null.
    return m_strValue.isNull();
}

void QNodeValue::setType(ValueType type)
{
    // Only the code changes and the text is kept. In the element tree, a non-zero code on a
    // childless named node makes that node an attribute.
    m_nType = type;
}
