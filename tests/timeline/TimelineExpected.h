#pragma once

// Reads the expected values that data/expected.py computed from the written rules.

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

inline QJsonArray timelineExpected(const char* table)
{
    QFile file(qEnvironmentVariable("SONAVEX_SOURCE_DIR") + QStringLiteral("/tests/timeline/data/expected.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    const QJsonObject all = QJsonDocument::fromJson(file.readAll()).object();
    if (!all.contains(QLatin1String(table)))
        qFatal("expected.json has no table %s", table);
    return all.value(QLatin1String(table)).toArray();
}

// JSON numbers are doubles: times up to 2^53 µs (285 years) come back exactly.
inline qint64 jsonTime(const QJsonValue& value) { return static_cast<qint64>(value.toDouble()); }
