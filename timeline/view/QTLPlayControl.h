#pragma once

#include <QWidget>

// The playhead control above the tracks: it holds the play time.
class QTLPlayControl : public QWidget
{
    Q_OBJECT

public:
    explicit QTLPlayControl(QWidget* parent = nullptr);
    ~QTLPlayControl() override;

    // Moves the playhead without reporting a user edit: the host calls it while playing.
    void setCurrentTime(qint64 time);

signals:
    void emitPlayTimeChange(qint64 time);
    // Only when the user moved the playhead: the host seeks on it.
    void emitPlayTimeEdit(qint64 time);
};
