#pragma once

#include "effects/motion/WMMotionVariable.h"
#include "playback/values/QMediaRecordField.h"

#include <QDomElement>
#include <QVector>

// The "motionInfo" attributes of a motion variable: its loop, timing and acceleration.
class QMotionVariableAttributes
{
public:
    struct Row
    {
        const char* name;
        QMediaFieldKind kind;
        QVariant (*get)(const WM_MN::WMMotionVariable&);
        void (*set)(WM_MN::WMMotionVariable&, const QVariant&);

        QVariant value(const WM_MN::WMMotionVariable& motion) const { return get(motion); }
        void setValue(WM_MN::WMMotionVariable& motion, const QVariant& v) const { set(motion, v); }
    };

    static const QVector<Row>& rows();
    // Every attribute when all is set, else those whose current value differs from the default.
    static void write(QDomElement& element, const WM_MN::WMMotionVariable& current,
                      const WM_MN::WMMotionVariable& defaults, bool all);
    // Missing or empty attributes keep the motion's values.
    static void read(const QDomElement& element, WM_MN::WMMotionVariable& motion);
};
