// Checks shared by the value-record tests: one table row per field says how to change
// it and whether equality looks at it.
#pragma once

#include <QtTest>

#include <functional>

template <typename Record>
using FieldChange = std::function<void(Record&)>;

// A record with one field changed: unequal exactly when the field is compared; copies
// and assignments carry the change; reset undoes it.
template <typename Record>
void checkFieldChange(const FieldChange<Record>& change, bool compared)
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
    QVERIFY(changed == untouched);
}
