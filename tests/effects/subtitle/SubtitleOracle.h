#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class ISubEff;

// One case of the independent oracle script: the settings of an effect and the bytes it
// must write for a text.
struct SubtitleOracleCase
{
    QByteArray effect;
    int usingType = 3;
    bool combined = false;
    quint64 duration = 0, motionStart = 0, motionEnd = 0;
    double posX = 0, posY = 0, angle = 0;
    qint64 enter = -1, exit = -1;
    QList<QPair<QByteArray, double>> params;
    QByteArray text;
    bool hasOutput = false;
    QByteArray output;

    QString label() const;
    // A new effect from the plain registry with these settings, or null.
    ISubEff *create() const;
};

// Runs the oracle script; an empty list with the reason in *error when python3 or the script
// cannot run.
QList<SubtitleOracleCase> runSubtitleOracle(QString *error);
