#pragma once

#include "tags/TagField.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <vector>

class IAudioTagFile;

// Fixtures for the tag tests: real audio made by independent tools, those tools as
// oracles, and conversions between Qt strings and the library's 32-bit texts.
namespace tagtest {

// Runs a program; its standard output, or a null array when it failed.
QByteArray run(const QString& program, const QStringList& args, QString* error = nullptr);
// Runs Python code in the system's interpreter (which has mutagen) as "python3 -c" would,
// argv[1..] = args; one interpreter serves the whole test program.
QByteArray python(const QString& code, const QStringList& args = {});
// A short sine made by ffmpeg with the given encoder arguments and suffix.
bool makeAudio(const QString& path, const QStringList& encoderArgs);
// md5 of the decoded audio, as ffmpeg computes it; a failure gives a text equal to no other answer.
QByteArray audioMd5(const QString& path);
// ogginfo's complaints about the file; empty when it finds the stream clean.
QString oggInfoProblems(const QString& path);
QByteArray readFile(const QString& path);
bool writeFile(const QString& path, const QByteArray& data);

std::vector<uint32_t> text32(const QString& text);
QString textOf(const TagField& field);
TagField textField(int32_t id, const std::vector<uint32_t>& text, int32_t slot = -1);
TagField binaryField(int32_t id, const QByteArray& data, int32_t slot = -1);
// n bytes of a fixed pattern with no short period: moved or lost bytes show.
QByteArray pattern(int n);
// A small valid PNG (generated) of the given size.
QByteArray pngImage(int width, int height);
QByteArray jpegImage(int width, int height);
// All entries as "id=value" (pictures as "9=<size>"), in list order.
QStringList entries(IAudioTagFile* file);
std::vector<wchar_t> widePath(const QString& path);
// Pages that pass the Ogg checksum test; -1 when bytes are lost between pages.
int oggPageCount(const QByteArray& data);

QJsonObject jsonOf(const QByteArray& out);
QString md5Hex(const QByteArray& data);

// A tag file released when it goes out of scope.
struct ScopedTagFile
{
    ScopedTagFile();
    ~ScopedTagFile();
    ScopedTagFile(const ScopedTagFile&) = delete;
    ScopedTagFile& operator=(const ScopedTagFile&) = delete;
    IAudioTagFile* operator->() { return file; }
    IAudioTagFile* file;
};

int32_t openPath(IAudioTagFile* file, const QString& path);
// The first entry of each id: its text, or "md5:<hex>" for binary data.
QMap<int, QString> firstById(IAudioTagFile* file);
// Empty when every expected field (id -> text, "COVER" standing for the md5 of `cover`)
// was read as expected; else one line per field that differs.
QString fieldDifferences(const QMap<int, QString>& read, const QVariantMap& expected, const QByteArray& cover);
// Replaces every entry by the texts of ids 0..13 (values[9] unused) and the cover as
// id 9, then writes; false at the first call that fails.
bool writeEveryField(IAudioTagFile* file, const QStringList& values, const QByteArray& cover);

} // namespace tagtest
