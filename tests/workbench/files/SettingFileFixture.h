#pragma once

// What the setting-file tests share: a settings object with the layers asked for, random
// records from a fixed seed, field-by-field comparison, and the independent readers
// (xmllint against the schemas of this folder, xmlstarlet).
#include "playback/effects/QBaseMediaSettings.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QtTest>

#include <cmath>

class LayerSettings : public QBaseMediaSettings
{
public:
    explicit LayerSettings(int layers, int mediaType = 3) : QBaseMediaSettings(mediaType), m_layers(layers) {}
    int mediaSupperData() override { return m_layers; }
    bool initSettings(QBaseMediaInfo&) override { return true; }

private:
    int m_layers;
};

namespace fixture {

// Never empty: an empty attribute keeps the field a reader starts from, by design.
inline QString randomText(QRandomGenerator& random)
{
    static const QString alphabet = QStringLiteral("abcXYZ 019<>&\"'\t\n;:,%\u00e9\u4e2d\U0001F600");
    QString text;
    const int length = 1 + random.bounded(12);
    for (int i = 0; i < length; ++i) {
        const int at = random.bounded(alphabet.size());
        text += alphabet.at(at);
        if (alphabet.at(at).isHighSurrogate())
            text += alphabet.at(at + 1);
        else if (alphabet.at(at).isLowSurrogate())
            text.chop(1);
        if (text.isEmpty())
            text = QStringLiteral("x");
    }
    return text;
}

// Every saved field of the record to a random value of its kind. Times stay below 2^63:
// the files read them signed.
template <class R>
void randomize(R& record, quint32 seed)
{
    QRandomGenerator random(seed);
    for (const QMediaRecordField<R>& f : R::fields()) {
        if (!f.savedName)
            continue;
        switch (f.kind) {
        case QMediaFieldKind::Bool:
            f.setValue(record, random.bounded(2) == 1);
            break;
        case QMediaFieldKind::Int32:
            f.setValue(record, qint32(random.generate()));
            break;
        case QMediaFieldKind::UInt32:
            f.setValue(record, random.generate());
            break;
        case QMediaFieldKind::Int64:
            f.setValue(record, qint64(random.generate64()));
            break;
        case QMediaFieldKind::UInt64:
            f.setValue(record, qulonglong(random.generate64() >> 1));
            break;
        case QMediaFieldKind::Double:
            f.setValue(record, (random.generateDouble() - 0.5) * std::pow(10.0, random.bounded(-8, 9)));
            break;
        case QMediaFieldKind::Text:
            f.setValue(record, randomText(random));
            break;
        case QMediaFieldKind::Utf8:
            f.setValue(record, randomText(random).toUtf8());
            break;
        }
    }
}

// The first saved field that differs, or an empty text.
template <class R>
QString firstDifference(const R& a, const R& b)
{
    for (const QMediaRecordField<R>& f : R::fields()) {
        if (!f.savedName)
            continue;
        const QVariant x = f.value(a), y = f.value(b);
        const bool same = f.kind == QMediaFieldKind::Double ? x.toDouble() == y.toDouble() : x == y;
        if (!same)
            return QStringLiteral("%1: %2 against %3").arg(f.name, x.toString(), y.toString());
    }
    return {};
}

template <class R>
QVariant valueOf(const R& record, const char* name)
{
    for (const QMediaRecordField<R>& f : R::fields())
        if (qstrcmp(f.name, name) == 0)
            return f.value(record);
    qFatal("no field %s", name);
}

template <class R>
void setValueOf(R& record, const char* name, const QVariant& value)
{
    for (const QMediaRecordField<R>& f : R::fields())
        if (qstrcmp(f.name, name) == 0)
            return f.setValue(record, value);
    qFatal("no field %s", name);
}

inline QString schema(const QString& name)
{
    return qEnvironmentVariable("SONAVEX_SETTING_SCHEMAS") + '/' + name;
}

inline bool haveTool(const char* tool)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty();
}

// What a command printed on success; a failed command fails the calling test.
inline QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(-1);
    const QString out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    if (process.exitCode() != 0 || process.exitStatus() != QProcess::NormalExit)
        qWarning("%s %s: %s %s", qPrintable(program), qPrintable(arguments.join(' ')), qPrintable(out),
                 process.readAllStandardError().constData());
    return process.exitCode() == 0 ? out : QStringLiteral("<failed>");
}

// The file is well-formed and valid against its schema.
inline bool conforms(const QString& path, const QString& schemaName)
{
    return run("xmllint", {"--noout", path}) != "<failed>"
        && run("xmllint", {"--noout", "--relaxng", schema(schemaName), path}) != "<failed>";
}

inline QString select(const QString& path, const QString& xpath)
{
    return run("xmlstarlet", {"sel", "-T", "-t", "-v", xpath, path});
}

} // namespace fixture
