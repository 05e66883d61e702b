#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// Zip archives written by python3's zipfile (any entry name, hostile ones
// included) or, with a password, by zip -P.
namespace ZipFixture {

struct Entry {
    QByteArray name;
    QByteArray data;
    QDateTime date = QDateTime(QDate(2021, 3, 14), QTime(15, 9, 26));
};

bool write(const QString& path, const QList<Entry>& entries, bool deflate = true);
// One file "secret.txt" holding data, enciphered with the password.
bool writeWithPassword(const QString& path, const QByteArray& data, const QByteArray& password);

}
