#pragma once

#include "workbench/transform/QRNGOMoveState.h"

#include <QList>
#include <QPointF>
#include <QVector>

// One handle square of an item, in pixels of the canvas.
struct GesturePaintPoint {
    QPointF pos;
    QRNGOMoveState state = MoveNone;
    bool active = false;
};

// What the editor draws for one item: its handles and the outline pieces between them.
struct GesturePaintData {
    QList<GesturePaintPoint> points;
    QList<QVector<QPointF>> lines;
};
