/*
 * Holds the table that ties each saved motion attribute name to its kind and to accessor functions
 * on WMMotionVariable. write and read run every row of that table through QSettingAttributes, so a
 * row added here becomes an attribute in both directions and in both files that use this class.
 */
#include "workbench/files/QMotionVariableAttributes.h"

#include "workbench/files/QSettingAttributes.h"

using M = WM_MN::WMMotionVariable;

const QVector<QMotionVariableAttributes::Row>& QMotionVariableAttributes::rows()
{
    // Built once, on the first call, and never changed afterwards. Rows are written in this order.
    // nLoopCount is read as a 64-bit number and then narrowed to int, and the three times are
    // stored through toULongLong although QSettingAttributes parses them signed.
    static const QVector<Row> table = {
        {"bLoop", QMediaFieldKind::Bool, [](const M& m) { return QVariant(m.bLoop); },
         [](M& m, const QVariant& v) { m.bLoop = v.toBool(); }},
        {"nLoopCount", QMediaFieldKind::Int32, [](const M& m) { return QVariant(m.nLoopCount); },
         [](M& m, const QVariant& v) { m.nLoopCount = int(v.toLongLong()); }},
        {"startTime", QMediaFieldKind::UInt64, [](const M& m) { return QVariant(qulonglong(m.startTime)); },
         [](M& m, const QVariant& v) { m.startTime = v.toULongLong(); }},
        {"duration", QMediaFieldKind::UInt64, [](const M& m) { return QVariant(qulonglong(m.duration)); },
         [](M& m, const QVariant& v) { m.duration = v.toULongLong(); }},
        {"delay", QMediaFieldKind::UInt64, [](const M& m) { return QVariant(qulonglong(m.delay)); },
         [](M& m, const QVariant& v) { m.delay = v.toULongLong(); }},
        {"acceleration", QMediaFieldKind::Double, [](const M& m) { return QVariant(m.acceleration); },
         [](M& m, const QVariant& v) { m.acceleration = v.toDouble(); }},
    };
    return table;
}

void QMotionVariableAttributes::write(QDomElement& element, const M& current, const M& defaults, bool all)
{
    // The write decision for each row is made independently, so a motion equal to its defaults
    // produces an element with no attributes.
    for (const Row& row : rows())
        QSettingAttributes::write(element, row, current, defaults, all);
}

void QMotionVariableAttributes::read(const QDomElement& element, M& motion)
{
    for (const Row& row : rows())
        QSettingAttributes::read(element, row, motion);
}
