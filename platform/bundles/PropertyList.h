#pragma once

#include <QString>
#include <QVariant>

namespace platform {

// Reads XML property lists: dict (QVariantMap), array (QVariantList),
// string, integer (qlonglong), real (double), true/false, date (QDateTime),
// data (QByteArray).
class PropertyList {
public:
    // False, with a reason in `error`, when the file cannot be read or is not
    // a well-formed XML property list.
    static bool readFile(const QString& path, QVariant& root, QString* error = nullptr);
    static bool readData(const QByteArray& data, QVariant& root, QString* error = nullptr);
    // The top-level dictionary of the file; empty when there is none.
    static QVariantMap readDictionary(const QString& path);
};

} // namespace platform
