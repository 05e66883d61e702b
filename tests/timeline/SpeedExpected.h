/*
 * Loads tables of expected speed-section edits from tests/timeline/data/speed.json under the
 * directory named by SONAVEX_SOURCE_DIR, turns each pair of numbers into a QTLSpeedRateInfo, and
 * teaches QTest to print such lists so QCOMPARE shows both sides on a mismatch.
 */
#pragma once

// Reads the expected speed-section edits that data/speed.py computed from the written rules.

#include "timeline/effects/QTLSpeedRateInfo.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QtTest>

inline QJsonArray speedExpected(const char* table)
{
    QFile file(qEnvironmentVariable("SONAVEX_SOURCE_DIR") + QStringLiteral("/tests/timeline/data/speed.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    // A table name absent from the file yields an empty array, not an error.
    return QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String(table)).toArray();
}

// Fractional values are truncated toward zero.
inline qint64 speedTime(const QJsonValue& value) { return static_cast<qint64>(value.toDouble()); }

inline QList<QTLSpeedRateInfo> speedSections(const QJsonValue& value)
{
    QList<QTLSpeedRateInfo> sections;
    for (const QJsonValue& pair : value.toArray())
        sections << QTLSpeedRateInfo(speedTime(pair.toArray().at(0)), speedTime(pair.toArray().at(1)));
    return sections;
}

namespace QTest {
template <>
inline char* toString(const QList<QTLSpeedRateInfo>& sections)
{
    QByteArray text;
    for (const QTLSpeedRateInfo& section : sections)
        text += "{" + QByteArray::number(section.sourceDuration) + "," + QByteArray::number(section.playDuration) + "}";
    // qstrdup gives QTest a heap copy it can free after printing.
    return qstrdup(text.constData());
}
}
