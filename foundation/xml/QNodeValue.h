#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// The value of one node of the XML element tree: a text plus a code telling
// what the text encodes. Only the text reaches a file; the code decides how the
// tree writes a node (a childless named node with a non-zero code is an attribute).
class QNodeValue
{
public:
    enum ValueType {
        NoneType = 0,
        IntType = 1,
        UIntType = 2,
        DoubleType = 3,
        StringType = 4,
        BoolType = 5,
        PointType = 6,
        SizeType = 7,
        RectType = 8,
        ColorType = 9
    };

    QNodeValue(ValueType type = NoneType);
    QNodeValue(int value);
    QNodeValue(long long value);
    QNodeValue(unsigned int value);
    QNodeValue(unsigned long long value);
    QNodeValue(double value);
    QNodeValue(bool value);
    QNodeValue(const QString& value);
    QNodeValue(const char* value);
    QNodeValue(const QPoint& value);
    QNodeValue(const QSize& value);
    QNodeValue(const QRect& value);
    QNodeValue(const QColor& value);
    QNodeValue(const QNodeValue& other);
    QNodeValue& operator=(const QNodeValue& other);

    virtual int toInt();
    virtual unsigned int toUInt();
    virtual qint64 toQInt64();
    virtual quint64 toQUInt64();
    virtual float toFloat();
    virtual double toDouble();
    virtual bool toBool();
    virtual QString toQString();
    virtual QPoint toQPoint();
    virtual QSize toQSize();
    virtual QRect toQRect();
    virtual QColor toQColor();
    virtual QString Value() const;
    virtual ValueType Type() const;
    virtual bool isEmpty();
    virtual bool isNull();
    virtual void setType(ValueType type);

private:
    QString m_strValue;
    ValueType m_nType;
};
