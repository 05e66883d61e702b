/*
 * Loads test cases from a python3 oracle script and turns each into a configured subtitle effect.
 * runSubtitleOracle runs the script under the directory named by SONAVEX_SOURCE_DIR and parses
 * each tab-separated output line into a case. create() builds the effect through GetSubManager(0)
 * and applies the case's settings, while label() gives a readable name made from the same
 * settings.
 */
#include "SubtitleOracle.h"

#include "effects/subtitle/ISubManager.h"

#include <QProcess>
#include <QStandardPaths>

extern "C" ISubManager *GetSubManager(int kind);

QString SubtitleOracleCase::label() const
{
    // Text appears in hex only when it is not the default "ab", and the angle only when it is
    // nonzero, so plain cases get short labels.
    QString name = QString::fromUtf8(effect) + QStringLiteral(" u%1%2 D%3 S%4 E%5")
                       .arg(usingType)
                       .arg(combined ? QStringLiteral("c") : QString())
                       .arg(duration)
                       .arg(motionStart)
                       .arg(motionEnd);
    for (const auto &p : params)
        name += QStringLiteral(" %1=%2").arg(QString::fromUtf8(p.first)).arg(p.second);
    if (angle != 0)
        name += QStringLiteral(" angle %1").arg(angle);
    if (text != "ab")
        name += QStringLiteral(" text %1").arg(QString::fromLatin1(text.toHex()));
    return name;
}

ISubEff *SubtitleOracleCase::create() const
{
    ISubEff *e = GetSubManager(0)->CreateEffect(effect.constData(),
                                                static_cast<SubtitleEffect::EffectUsingType>(usingType));
    // An effect name that the registry does not create gives null before any setter is called.
    if (!e)
        return nullptr;
    e->SetPosition(posX, posY);
    e->SetAngle(angle);
    e->SetDuration(duration);
    e->SetMotionTime(motionStart, motionEnd);
    e->SetIsCombined(combined);
    // A negative enter, the default -1, leaves the transition durations unset; exit is used only
    // together with enter.
    if (enter >= 0)
        e->SetTransitionDuration(static_cast<quint64>(enter), static_cast<quint64>(exit));
    for (const auto &p : params)
        e->SetParam(p.first.constData(), p.second);
    return e;
}

QList<SubtitleOracleCase> runSubtitleOracle(QString *error)
{
    QList<SubtitleOracleCase> cases;
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        *error = QStringLiteral("python3 is not installed");
        return cases;
    }
    QProcess process;
    process.start(python, {qEnvironmentVariable("SONAVEX_SOURCE_DIR")
                           + QStringLiteral("/tests/effects/subtitle/subtitle_oracle.py")});
    // A false result from waitForFinished covers both a script that never started and one that ran
    // past 120 s.
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        *error = QStringLiteral("the oracle script failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
        return cases;
    }
    const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> f = line.split('\t');
        // One malformed line discards every case read so far, and the caller gets an empty list
        // along with the reason.
        if (f.size() != 14) {
            *error = QStringLiteral("malformed oracle line: ") + QString::fromUtf8(line);
            return {};
        }
        SubtitleOracleCase c;
        c.effect = f[0];
        // Numbers that do not parse become 0 rather than raising an error.
        c.usingType = f[1].toInt();
        c.combined = f[2] == "1";
        c.duration = f[3].toULongLong();
        c.motionStart = f[4].toULongLong();
        c.motionEnd = f[5].toULongLong();
        c.posX = f[6].toDouble();
        c.posY = f[7].toDouble();
        c.angle = f[8].toDouble();
        c.enter = f[9].toLongLong();
        c.exit = f[10].toLongLong();
        // Params are name=value pairs joined by ';'. A pair without '=' or starting with it is
        // dropped, so "k=2;x" gives only k = 2.0.
        for (const QByteArray &pair : f[11].split(';')) {
            const int at = pair.indexOf('=');
            if (at > 0)
                c.params.append({pair.left(at), pair.mid(at + 1).toDouble()});
        }
        // Text and output come hex-encoded, with "-" meaning none. An empty output field still
        // sets hasOutput, with no bytes.
        c.text = f[12] == "-" ? QByteArray() : QByteArray::fromHex(f[12]);
        c.hasOutput = f[13] != "-";
        c.output = c.hasOutput ? QByteArray::fromHex(f[13]) : QByteArray();
        cases.append(c);
    }
    return cases;
}
