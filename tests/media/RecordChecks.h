// Checks shared by the value-record tests: one table row per field says how to change
// it and whether equality looks at it.
#pragma once

#include <QtTest>

#include <functional>

template <typename Record>
using FieldChange = std::function<void(Record&)>;

// One row of a field table: `record` names the record's type, `field` the row.
#define FIELD_ROW(record, field, compared, ...) \
    QTest::newRow(field) << FieldChange<record>([](record& r) { __VA_ARGS__; }) << (compared)

// A record with one field changed: unequal exactly when the field is compared; copies
// and assignments carry the change; reset undoes it unless the record keeps that field.
template <typename Record>
void checkFieldChange(const FieldChange<Record>& change, bool compared, bool resetUndoes = true)
{
    const Record untouched;
    Record changed;
    change(changed);
    QCOMPARE(changed == untouched, !compared);
    QCOMPARE(changed != untouched, compared);

    const Record copy(changed);
    QVERIFY(copy == changed);
    Record assigned;
    assigned = changed;
    QVERIFY(assigned == changed);

    changed.reset();
    QCOMPARE(changed == untouched, resetUndoes || !compared);
}
