/*
 * Helpers shared by the tag tests. External programs (ffmpeg, ogginfo, and python through the
 * shared interpreter) build real files and check them. Conversions move text between QString and
 * the TagField form the library takes: 32-bit code units with a terminating zero, and a size in
 * bytes. A null QByteArray means failure throughout, so run turns an empty success into a non-null
 * empty array. The field builders keep pointers into the caller's buffers, which must outlive the
 * fields.
 */
#include "TagTestUtil.h"

#include "PythonInterpreter.h"

#include "tags/IAudioTagFile.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QProcess>

#include <ogg/ogg.h>
#include <cstring>

namespace tagtest {

QByteArray run(const QString& program, const QStringList& args, QString* error)
{
    QProcess p;
    p.start(program, args);
    // A timeout, a crash or a non-zero exit all count as failure; the two-minute limit matches the
    // interpreter's.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error)
            *error = QString::fromUtf8(p.readAllStandardError());
        return QByteArray();
    }
    QByteArray out = p.readAllStandardOutput();
    if (out.isNull())
        out = QByteArray("");
    return out;
}

QByteArray python(const QString& code, const QStringList& args)
{
    QString error;
    const QByteArray out = PythonInterpreter::instance()->run(code, args, &error);
    // Warns here so that a test failing on a null result also shows the script's error.
    if (out.isNull())
        qWarning("python failed: %s", qPrintable(error));
    return out;
}

bool makeAudio(const QString& path, const QStringList& encoderArgs)
{
    // Half a second of a 440 Hz sine from ffmpeg's lavfi source; -y overwrites an existing file
    // and -v error keeps ffmpeg quiet.
    const QStringList args = QStringList{"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=0.5"}
        + encoderArgs + QStringList{path};
    return !run("ffmpeg", args).isNull();
}

QByteArray audioMd5(const QString& path)
{
    QString error;
    // ffmpeg's md5 muxer over the audio stream prints one line beginning "MD5="; trimmed drops the
    // newline.
    const QByteArray md5 = run("ffmpeg", {"-v", "error", "-i", path, "-map", "0:a", "-f", "md5", "-"}, &error).trimmed();
    if (md5.startsWith("MD5="))
        return md5;
    // Never equal to another answer, so a file that cannot be decoded fails any comparison.
    static int failures = 0;
    // Failures are counted for the whole process, so the first gives "(1)" and the second "(2)".
    return QString("no audio md5 (%1) of %2: %3").arg(++failures).arg(path, error).toUtf8();
}

QString oggInfoProblems(const QString& path)
{
    QProcess p;
    p.start("ogginfo", {path});
    if (!p.waitForFinished(120000))
        return "ogginfo did not run";
    const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    // A zero exit is not enough: any WARNING or ERROR in either stream counts as a problem.
    const bool clean = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && !out.contains("WARNING")
        && !out.contains("ERROR");
    return clean ? QString() : "ogginfo: " + out;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

std::vector<uint32_t> text32(const QString& text)
{
    const QVector<uint> chars = text.toUcs4();
    std::vector<uint32_t> out;
    // Room for one more unit, the terminating zero pushed below.
    out.reserve(size_t(chars.size()) + 1);
    out.assign(chars.begin(), chars.end());
    out.push_back(0);
    return out;
}

QString textOf(const TagField& field)
{
    if (field.kind != 0 || !field.data)
        return QString();
    const auto* p = static_cast<const uint32_t*>(field.data);
    // size counts bytes at four per code unit, so 20 bytes give 5 characters; the terminating zero
    // lies outside the size.
    return QString::fromUcs4(reinterpret_cast<const uint*>(p), field.size / 4);
}

TagField textField(int32_t id, const std::vector<uint32_t>& text, int32_t slot)
{
    TagField f;
    f.slot = slot;
    f.id = id;
    f.kind = 0;
    // The terminating zero is left out of the size: "Hello" has 6 units and size 20. data points
    // into text, which must outlive the field.
    f.size = int32_t(text.size() - 1) * 4;
    f.data = text.data();
    return f;
}

TagField binaryField(int32_t id, const QByteArray& data, int32_t slot)
{
    TagField f;
    f.slot = slot;
    f.id = id;
    f.kind = 1;
    f.size = data.size();
    // Points into the array's buffer, so the array must stay alive and unchanged while the field
    // is in use.
    f.data = data.constData();
    return f;
}

static QByteArray image(int width, int height, const char* format)
{
    QImage img(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x + y) % 256));
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return out;
}

QByteArray pattern(int n)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char(i * 31 + i / 251);
    return b;
}

QByteArray pngImage(int width, int height)
{
    return image(width, height, "PNG");
}

QByteArray jpegImage(int width, int height)
{
    return image(width, height, "JPEG");
}

QStringList entries(IAudioTagFile* file)
{
    QStringList out;
    const int32_t n = file->Count();
    for (int32_t i = 0; i < n; ++i) {
        const TagField f = file->Get(i);
        // Binary fields show only their size, as "9=<1234>"; text fields show their text.
        out << (f.kind == 1 ? QString("%1=<%2>").arg(f.id).arg(f.size) : QString("%1=%2").arg(f.id).arg(textOf(f)));
    }
    return out;
}

std::vector<wchar_t> widePath(const QString& path)
{
    std::vector<wchar_t> out;
    // Each code point becomes one wchar_t, then a terminating zero.
    for (uint c : path.toUcs4())
        out.push_back(wchar_t(c));
    out.push_back(0);
    return out;
}

int oggPageCount(const QByteArray& data)
{
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    // The whole array goes to the sync layer at once; ogg_sync_pageout then hands out pages one by
    // one.
    char* buf = ogg_sync_buffer(&sync, data.size());
    std::memcpy(buf, data.constData(), size_t(data.size()));
    ogg_sync_wrote(&sync, data.size());
    ogg_page page;
    int pages = 0;
    int r;
    bool lost = false;
    // pageout returns 1 for a page, a negative value when it had to skip bytes to find the next
    // page, and 0 when no whole page remains.
    while ((r = ogg_sync_pageout(&sync, &page)) != 0) {
        if (r < 0)
            lost = true;
        else
            ++pages;
    }
    ogg_sync_clear(&sync);
    // One skipped gap makes the result -1, even when the pages after it are fine.
    return lost ? -1 : pages;
}

QJsonObject jsonOf(const QByteArray& out)
{
    return QJsonDocument::fromJson(out).object();
}

QString md5Hex(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}

ScopedTagFile::ScopedTagFile() : file(CreateAudioTagFile())
{
}

ScopedTagFile::~ScopedTagFile()
{
    ReleaseAudioTagFile(file);
}

int32_t openPath(IAudioTagFile* file, const QString& path)
{
    return file->Open(widePath(path).data());
}

QMap<int, QString> firstById(IAudioTagFile* file)
{
    QMap<int, QString> out;
    for (int32_t i = 0; i < file->Count(); ++i) {
        const TagField f = file->Get(i);
        // Only the first entry of each id in list order is kept; later entries of the same id in
        // other tags are ignored.
        if (out.contains(f.id))
            continue;
        out[f.id] = f.kind == 1 ? "md5:" + md5Hex(QByteArray(static_cast<const char*>(f.data), f.size)) : textOf(f);
    }
    return out;
}

QString fieldDifferences(const QMap<int, QString>& read, const QVariantMap& expected, const QByteArray& cover)
{
    QStringList lines;
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        QString want = it.value().toString();
        // The word "COVER" stands for the cover picture and is compared as its md5, in the form
        // firstById gives.
        if (want == "COVER")
            want = "md5:" + md5Hex(cover);
        // A missing id reads as an empty string, so an expected empty value also matches an absent
        // field.
        const QString got = read.value(it.key().toInt());
        if (got != want)
            lines << QString("field %1: read \"%2\", expected \"%3\"").arg(it.key(), got, want);
    }
    return lines.join('\n');
}

bool writeEveryField(IAudioTagFile* file, const QStringList& values, const QByteArray& cover)
{
    if (file->Clear() != 0)
        return false;
    // Ids 0 to 13 other than 9 are written as text. Id 9 is left for the cover added last, so
    // values[9] is never read.
    for (int id = 0; id < 14; ++id) {
        if (id == 9)
            continue;
        const std::vector<uint32_t> text = text32(values.value(id));
        if (file->Add(textField(id, text)) != 0)
            return false;
    }
    // The cover goes in after the texts, and then Write commits; any non-zero return gives false.
    return file->Add(binaryField(9, cover)) == 0 && file->Write() == 0;
}

} // namespace tagtest
