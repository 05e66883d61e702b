#pragma once

#include "playback/values/QMediaRecordField.h"

#include <QDomElement>
#include <QString>
#include <QVariant>

#include <initializer_list>

// The attribute codec of the setting files, driven by a record's field table: which fields
// are written (all, or those that differ from the default record), how each kind is spelled,
// and how a file's text is read back. A row is anything with a name, a kind, value() and
// setValue() (the records' own QMediaRecordField rows, the motion's rows).
class QSettingAttributes
{
public:
    // Writes the row when saveDefault is set or current differs from defaults.
    template <class R, class Row>
    static void write(QDomElement& element, const Row& row, const R& current, const R& defaults, bool saveDefault)
    {
        const QVariant value = row.value(current);
        if (saveDefault || differs(row.kind, value, row.value(defaults)))
            setAttribute(element, QString::fromLatin1(row.name), row.kind, value);
    }

    // Every saved row of a record's table (rows without a saved name are not part of the file).
    template <class R>
    static void writeRecord(QDomElement& element, const QVector<QMediaRecordField<R>>& rows, const R& current,
                            const R& defaults, bool saveDefault)
    {
        for (const QMediaRecordField<R>& row : rows)
            if (row.savedName)
                write(element, savedRow(row), current, defaults, saveDefault);
    }

    // A missing or empty attribute leaves the field; a malformed number gives 0.
    template <class R, class Row>
    static void read(const QDomElement& element, const Row& row, R& record, bool acceptsSigned = false)
    {
        const QString text = element.attribute(QString::fromLatin1(row.name));
        if (!text.isEmpty())
            row.setValue(record, parse(row.kind, text, acceptsSigned));
    }

    // signedToo: the unsigned rows that also accept a signed number, as older files wrote them.
    template <class R>
    static void readRecord(const QDomElement& element, const QVector<QMediaRecordField<R>>& rows, R& record,
                           std::initializer_list<const char*> signedToo = {})
    {
        for (const QMediaRecordField<R>& row : rows) {
            if (!row.savedName)
                continue;
            bool acceptsSigned = false;
            for (const char* name : signedToo)
                acceptsSigned = acceptsSigned || qstrcmp(name, row.savedName) == 0;
            read(element, savedRow(row), record, acceptsSigned);
        }
    }

    // Doubles differ when unequal or either is not a number; texts byte for byte.
    static bool differs(QMediaFieldKind kind, const QVariant& a, const QVariant& b);
    static void setAttribute(QDomElement& element, const QString& name, QMediaFieldKind kind, const QVariant& value);
    static QVariant parse(QMediaFieldKind kind, const QString& text, bool acceptsSigned);

private:
    template <class R>
    static QMediaRecordField<R> savedRow(QMediaRecordField<R> row)
    {
        row.name = row.savedName;
        return row;
    }
};
