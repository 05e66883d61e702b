// How long sound lasts that declares no length of its own: bare MPEG audio, ADTS AAC, AC-3
// and E-AC-3 frames, however the file was put together, checked against what ffmpeg decodes;
// and the count of their frames where reading the file fails, ends early or meets a pipe.
#include "platform/codec/Codrava.h"
#include "CodecChecks.h"
#include "FileFaults.h"
#include "MediaFixture.h"
#include "common/Watchdog.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtEndian>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <thread>
#include <vector>

class tst_CodecLength : public QObject {
    Q_OBJECT

private slots:
    void lengthIsWhatItDecodesTo_data();
    void lengthIsWhatItDecodesTo();
    void pipedMp3LastsWhatTheEngineCounts();
    void countedLengthIsTheFilesOwn();
    void countPassesAPipePutInTheFilesPlace();
    void countEndsWithTheReads_data();
    void countEndsWithTheReads();

private:
    // The file made once as `made` says; its bytes.
    QByteArray encoded(const MediaFixture::Made& made);
    // A file of the lengths table, put together as its row says.
    struct Crafted {
        QString file;
        int rate = 0;
        QString failure;
    };
    Crafted craft(const QString& format, const QString& craft);
    // Makes every file of the lengths table once, and has ffmpeg decode them side by side.
    void prepareLengths();

    MediaFixture m_files;
    bool m_lengthsPrepared = false;
    QHash<QString, Crafted> m_crafted; // by row
    QHash<QString, MediaFixture::Decoded> m_decoded; // by file
    QHash<QString, QVector<QPair<qint64, int>>> m_spans; // of the sources, by name
};

namespace {

QByteArray readAll(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray bigEndian(quint32 v)
{
    const char bytes[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(bytes, 4);
}

// An ID3v2.3 tag of one frame.
QByteArray id3v2(const QByteArray& frameId, const QByteArray& body)
{
    const QByteArray frame = frameId + bigEndian(quint32(body.size())) + QByteArray(2, '\0') + body;
    QByteArray tag("ID3\x03\x00\x00", 6);
    for (int shift : {21, 14, 7, 0})
        tag += char((frame.size() >> shift) & 0x7F);
    return tag + frame;
}

// A tag of `size` bytes: one text frame of zeros.
QByteArray zeroTag(int size) { return id3v2("TXXX", QByteArray(size - 20, '\0')); }

// A tag that carries frames of sound in a private frame, whose bytes are the tag's business.
QByteArray tagHolding(const QByteArray& frames) { return id3v2("PRIV", QByteArray("owner\0", 6) + frames); }

QByteArray id3v1() { return "TAG" + QByteArray("A title").leftJustified(30, '\0') + QByteArray(95, '\0'); }

// The bytes of the first `count` packets, or from packet `from` on.
QByteArray packets(const QByteArray& bytes, const QVector<QPair<qint64, int>>& spans, int from, int count)
{
    const qint64 begin = spans.value(from).first;
    const qint64 end = from + count < spans.size() ? spans.at(from + count).first : bytes.size();
    return bytes.mid(int(begin), int(end - begin));
}

// Where an MP3's Info or Xing tag declares its frame count.
int frameCountAt(const QByteArray& b)
{
    int at = b.indexOf("Info");
    if (at < 0 || at > 200)
        at = b.indexOf("Xing");
    return at > 0 && at < 200 ? at + 8 : -1;
}

QByteArray withFrameCount(QByteArray b, qint64 frames)
{
    const int at = frameCountAt(b);
    return at < 0 ? QByteArray() : b.replace(at, 4, bigEndian(quint32(frames)));
}

qint64 frameCount(const QByteArray& b)
{
    const int at = frameCountAt(b);
    return at < 0 ? -1 : qint64(qFromBigEndian<quint32>(b.constData() + at));
}

// An independent E-AC-3 frame made a dependent substream, as the extra channels of a 7.1
// layout follow each core frame: stream type 1, and no channel map of its own.
QByteArray dependentFrame(const QByteArray& frame)
{
    std::vector<bool> bits;
    for (const char c : frame)
        for (int i = 7; i >= 0; --i)
            bits.push_back((uchar(c) >> i) & 1);
    bits[16] = false;
    bits[17] = true;
    // Behind the stream's dialogue level and its compression flag (and gain) comes the flag of a
    // channel map; the frame keeps its size by losing an unused bit before its checksum.
    const size_t mapFlag = 51 + (bits[50] ? 8 : 0);
    bits.insert(bits.begin() + long(mapFlag), false);
    bits.erase(bits.end() - 18);
    QByteArray out(frame.size(), '\0');
    for (size_t i = 0; i < bits.size(); ++i)
        if (bits[i])
            out[int(i / 8)] = char(uchar(out[int(i / 8)]) | (0x80 >> (i % 8)));
    return out;
}

// How long the sound of a WAV file we wrote lasts.
double wavSeconds(const QString& file)
{
    const QByteArray b = readAll(file);
    const int data = b.indexOf("data");
    if (b.size() < 44 || data < 0)
        return -1;
    const int channels = qFromLittleEndian<quint16>(b.constData() + 22);
    const int rate = qFromLittleEndian<qint32>(b.constData() + 24);
    const int bytes = qFromLittleEndian<quint16>(b.constData() + 34) / 8;
    return channels > 0 && rate > 0 && bytes > 0 ? double(b.size() - data - 8) / (channels * bytes) / rate : -1;
}

struct BareFormat {
    const char* name;
    const char* suffix;
    int rate;
    int otherRate; // where the rate changes
    int frame;     // samples
    QStringList encoding;
};

const BareFormat kBareFormats[] = {
    {"aac", "aac", 44100, 48000, 1024, {"-c:a", "aac", "-b:a", "128k", "-f", "adts"}},
    {"ac3", "ac3", 48000, 44100, 1536, {"-c:a", "ac3", "-b:a", "192k"}},
    // The capture list's own AC-3: frames of two sizes.
    {"ac3 at 44.1 kHz", "ac3", 44100, 48000, 1536, {"-c:a", "ac3", "-b:a", "192k"}},
    {"eac3", "eac3", 48000, 32000, 1536, {"-c:a", "eac3", "-b:a", "192k"}},
    {"mp2", "mp2", 44100, 48000, 1152, {"-c:a", "mp2", "-b:a", "192k"}},
    {"mp2 at 24 kHz", "mp2", 24000, 22050, 1152, {"-c:a", "mp2", "-b:a", "64k"}},
    {"mp3 at 22.05 kHz", "mp3", 22050, 44100, 576, {"-c:a", "libmp3lame", "-b:a", "64k", "-write_xing", "0"}},
};

const char* const kMp3Crafts[] = {
    "as written", "Info tag a frame short", "Xing tag 5 frames short at 8 kHz", "Xing tag counting a tenth too many",
    "variable rate cut to 95%", "3 frames appended", "two files joined", "Info tag in the second frame",
    "Xing tag inside the sound", "frames the file cannot hold", "half the frames", "half the frames, variable rate",
    "ID3v2 tags one after another", "a tag holding frames, at the start", "a tag holding frames, between",
    "another encoder's name", "delay and padding past its frames", "cut short",
    "Info tag's frame headed as the sound's frames", "zeros, 4 bytes of junk and zeros between frames"};

const char* const kBareCrafts[] = {"as written", "two joined", "ID3v1 tag between", "ID3v2 tags between",
                                   "a tag holding frames, at the start", "a tag holding frames, between", "cut short",
                                   "cut inside the last frame", "zeros after", "zeros, then other bytes, between", "noise"};

// A few bytes of no frame behind AC-3 frames: behind the last, the first, some or every one of
// them, or between the 20th and the 21st (behind the half second the conversions start at). The
// AC-3 decoder passes over 16 of them behind a frame, no more; its parser takes the frame behind
// them as the next, and a last frame cut short once it has the header's seven bytes.
constexpr int kEveryFrame = -100;

struct StrayBytes {
    const char* craft;
    char byte;
    QVector<QPair<int, int>> behind; // the frames they follow, from 0 or from the end when
                                     // negative, and how many follow each
    int lastFrameKept;               // of the last frame's bytes; 0: all of them
};

const StrayBytes kStrayBytes[] = {
    {"1 zero byte after", '\0', {{-1, 1}}, 0},
    {"16 bytes of 0x55 after", 0x55, {{-1, 16}}, 0},
    {"17 bytes of 0x55 after", 0x55, {{-1, 17}}, 0},
    {"1 byte of 0x12 between frames", 0x12, {{19, 1}}, 0},
    {"16 bytes of 0x12 between frames", 0x12, {{19, 16}}, 0},
    {"17 zero bytes between frames", '\0', {{19, 17}}, 0},
    {"8 bytes of 0x55 after the first frame", 0x55, {{0, 8}}, 0},
    {"17 bytes of 0x55 after the first frame", 0x55, {{0, 17}}, 0},
    {"4 bytes of 0x55 after the 10th and the 11th frames", 0x55, {{9, 4}, {10, 4}}, 0},
    {"8 bytes of 0x55 after the 10th frame, 17 after the 11th", 0x55, {{9, 8}, {10, 17}}, 0},
    {"1 byte of 0x12 after every frame", 0x12, {{kEveryFrame, 1}}, 0},
    {"8 bytes of 0x55, then the last frame cut to 100 bytes", 0x55, {{-2, 8}}, 100},
    {"17 bytes of 0x55, then the last frame cut to 100 bytes", 0x55, {{-2, 17}}, 100},
    {"the last frame cut to its first 6 bytes", 0, {}, 6},
};

// The frames of `bytes` with the stray bytes put where `stray` says.
QByteArray withStrayBytes(const QByteArray& bytes, const QVector<QPair<qint64, int>>& frames, const StrayBytes& stray)
{
    const int count = frames.size();
    QByteArray out = bytes.left(int(frames.first().first));
    for (int i = 0; i < count; ++i) {
        const QByteArray frame = packets(bytes, frames, i, 1);
        out += i == count - 1 && stray.lastFrameKept > 0 ? frame.left(stray.lastFrameKept) : frame;
        for (const QPair<int, int>& behind : stray.behind)
            if (behind.first == kEveryFrame || behind.first == i || behind.first == i - count)
                out += QByteArray(behind.second, stray.byte);
    }
    return out;
}

bool isAc3(const BareFormat& f) { return QByteArray(f.suffix).contains("ac3"); }

struct LengthRow {
    QString name;
    QString format;
    QString craft;
    int tolerance; // in samples, where rates change
};

QVector<LengthRow> lengthRows()
{
    QVector<LengthRow> rows;
    for (const char* craft : kMp3Crafts)
        rows.append({QString("mp3, %1").arg(craft), "mp3", craft, 0});
    rows.append({"mp3, 44.1 and 48 kHz joined", "mp3", "44.1 and 48 kHz joined", 1152});
    for (const BareFormat& f : kBareFormats) {
        for (const char* craft : kBareCrafts)
            rows.append({QString("%1, %2").arg(f.name, craft), f.name, craft, 0});
        rows.append({QString("%1, rates changing").arg(f.name), f.name, "rates changing", f.frame});
        if (isAc3(f))
            for (const StrayBytes& stray : kStrayBytes)
                rows.append({QString("%1, %2").arg(f.name, stray.craft), f.name, stray.craft, 0});
    }
    rows.append({"ac3, each frame extended by a dependent eac3 frame", "ac3", "dependent frames", 0});
    return rows;
}

QStringList lavfi(const QString& source) { return {"-f", "lavfi", "-i", source}; }

const QStringList kMp3Cbr{"-ar", "44100", "-ac", "2", "-b:a", "128k"};

// Two seconds of a tone in MP3 frames without an Info tag.
const MediaFixture::Made kTaglessMp3{"tagless.mp3", lavfi("sine=f=440:d=2"), kMp3Cbr + QStringList{"-write_xing", "0"}};

// The sources the table's files are put together from: name, the engine's source, encoding.
QVector<MediaFixture::Made> lengthSources()
{
    QVector<MediaFixture::Made> made{
        {"tagged.mp3", lavfi("sine=f=440:d=3"), kMp3Cbr},
        {"other.mp3", lavfi("sine=f=660:d=3"), kMp3Cbr},
        {"brief.mp3", lavfi("sine=f=550:d=0.2"), kMp3Cbr},
        kTaglessMp3,
        {"variable.mp3", lavfi("anoisesrc=color=pink:duration=3:seed=5"), {"-ar", "44100", "-q:a", "9"}},
        {"at8k.mp3", lavfi("anoisesrc=color=pink:duration=4:seed=7"), {"-ar", "8000", "-ac", "1", "-q:a", "9"}},
        {"at48k.mp3", lavfi("sine=f=660:d=3"), {"-ar", "48000", "-ac", "2", "-b:a", "128k"}},
        {"extension.eac3", lavfi("sine=f=660:d=2"), {"-ar", "48000", "-ac", "2", "-c:a", "eac3", "-b:a", "192k"}},
    };
    for (const BareFormat& f : kBareFormats) {
        const QString tag = QString(f.name).replace(' ', '-');
        const auto at = [&f](int rate) { return QStringList{"-ar", QString::number(rate), "-ac", "2"} + f.encoding; };
        made.append({tag + "-first." + f.suffix, lavfi("anoisesrc=color=pink:duration=2:seed=3"), at(f.rate)});
        made.append({tag + "-second." + f.suffix, lavfi("sine=frequency=660:duration=1.5"), at(f.rate)});
        made.append({tag + "-third." + f.suffix, lavfi("sine=frequency=330:duration=1"), at(f.otherRate)});
    }
    made.append({"ac3-core.ac3", lavfi("sine=f=440:d=2"), {"-ar", "48000", "-ac", "2", "-c:a", "ac3", "-b:a", "192k"}});
    return made;
}

} // namespace

QByteArray tst_CodecLength::encoded(const MediaFixture::Made& made)
{
    const QString path = m_files.path(made.name);
    if (!QFileInfo::exists(path) && !m_files.makeAll({made}))
        return {};
    return readAll(path);
}

void tst_CodecLength::lengthIsWhatItDecodesTo_data()
{
    QTest::addColumn<int>("tolerance");
    for (const LengthRow& row : lengthRows())
        QTest::newRow(qPrintable(row.name)) << row.tolerance;
}

void tst_CodecLength::prepareLengths()
{
    if (m_lengthsPrepared)
        return;
    m_lengthsPrepared = true;
    const QVector<MediaFixture::Made> sources = lengthSources();
    if (!m_files.makeAll(sources))
        qWarning("some of the sources were not made");
    QStringList spanned;
    for (const QString& name : {"tagged.mp3", "tagless.mp3", "other.mp3", "ac3-core.ac3", "extension.eac3"})
        spanned << m_files.path(name);
    for (const BareFormat& f : kBareFormats)
        for (const char* part : {"-first.", "-second."})
            spanned << m_files.path(QString(f.name).replace(' ', '-') + part + f.suffix);
    const QHash<QString, QVector<QPair<qint64, int>>> spans = MediaFixture::packetSpansOf(spanned);
    for (auto it = spans.cbegin(); it != spans.cend(); ++it)
        m_spans.insert(QFileInfo(it.key()).fileName(), it.value());
    // Noise seldom opens at all, and would fail the run it shared: its row decodes it alone.
    QStringList decoded;
    for (const LengthRow& row : lengthRows()) {
        const Crafted crafted = craft(row.format, row.craft);
        m_crafted.insert(row.name, crafted);
        if (crafted.failure.isEmpty() && row.craft != "noise")
            decoded << crafted.file;
    }
    m_decoded = MediaFixture::decodedOf(decoded);
}

tst_CodecLength::Crafted tst_CodecLength::craft(const QString& format, const QString& craft)
{
    const auto bytesOf = [this](const QString& name) { return readAll(m_files.path(name)); };
    QByteArray bytes;
    Crafted crafted;
    QString suffix = "mp3";
    crafted.rate = 44100;
    if (format == "mp3") {
        const QByteArray tagged = bytesOf("tagged.mp3");
        const QByteArray other = bytesOf("other.mp3");
        const QByteArray brief = bytesOf("brief.mp3");
        const QByteArray tagless = bytesOf("tagless.mp3");
        const QByteArray variable = bytesOf("variable.mp3");
        const QByteArray at8k = bytesOf("at8k.mp3");
        const QByteArray at48k = bytesOf("at48k.mp3");
        if (tagged.isEmpty() || other.isEmpty() || brief.isEmpty() || tagless.isEmpty() || variable.isEmpty()
            || at8k.isEmpty() || at48k.isEmpty())
            return {{}, 0, "a source was not made"};
        // Frames, bytes, table and quality: the encoder's extension follows them.
        const int info = tagged.indexOf("Info");
        if (info <= 0 || info >= 100 || tagged.mid(info + 4, 4) != QByteArray("\0\0\0\x0f", 4))
            return {{}, 0, "the Info tag is not where it was"};
        const int extension = info + 8 + 4 + 4 + 100 + 4;
        if (tagged.mid(extension, 4) != "Lavc")
            return {{}, 0, "the encoder's extension is not where it was"};
        const QVector<QPair<qint64, int>> taggedFrames = m_spans.value("tagged.mp3");
        const QVector<QPair<qint64, int>> taglessFrames = m_spans.value("tagless.mp3");
        const QVector<QPair<qint64, int>> otherFrames = m_spans.value("other.mp3");
        if (taggedFrames.size() <= 100 || taglessFrames.size() <= 60 || otherFrames.size() <= 100)
            return {{}, 0, "the sources' packets were not listed"};
        // The tag's own frame lies before the first packet; its tag 32 bytes behind the header.
        const int infoFrame = info - 36;
        bytes = tagged;
        if (craft == "Info tag a frame short") {
            bytes = withFrameCount(tagged, frameCount(tagged) - 1);
        } else if (craft == "Xing tag 5 frames short at 8 kHz") {
            crafted.rate = 8000;
            bytes = withFrameCount(at8k, frameCount(at8k) - 5);
        } else if (craft == "Xing tag counting a tenth too many") {
            bytes = withFrameCount(variable, frameCount(variable) * 11 / 10);
        } else if (craft == "variable rate cut to 95%") {
            bytes = variable.left(variable.size() * 95 / 100);
        } else if (craft == "3 frames appended") {
            bytes += packets(other, otherFrames, 20, 3);
        } else if (craft == "two files joined") {
            bytes += other;
        } else if (craft == "44.1 and 48 kHz joined") {
            bytes += at48k;
        } else if (craft == "Info tag in the second frame") {
            bytes = tagless;
            bytes.insert(int(taglessFrames.at(1).first), tagged.mid(infoFrame, int(taggedFrames.first().first) - infoFrame));
        } else if (craft == "Xing tag inside the sound") {
            // A whole tag of 112 million seconds, within the third frame's sound.
            QByteArray claim = tagged.mid(infoFrame, extension + 24 - infoFrame);
            claim.replace(info - infoFrame, 4, "Xing");
            claim.replace(info - infoFrame + 8, 4, bigEndian(0xFFFFFFFF));
            bytes = tagless;
            bytes.replace(int(taglessFrames.at(2).first) + 40, claim.size(), claim);
        } else if (craft == "frames the file cannot hold") {
            bytes = withFrameCount(tagged, 0xFFFFFFFF);
        } else if (craft == "half the frames") {
            bytes = withFrameCount(tagged, frameCount(tagged) / 2);
        } else if (craft == "half the frames, variable rate") {
            bytes = withFrameCount(variable, frameCount(variable) / 2);
        } else if (craft == "ID3v2 tags one after another") {
            bytes.insert(infoFrame, zeroTag(6000));
        } else if (craft == "a tag holding frames, at the start") {
            bytes.prepend(tagHolding(packets(other, otherFrames, 0, 20)));
        } else if (craft == "a tag holding frames, between") {
            bytes.insert(int(taggedFrames.at(60).first), tagHolding(packets(other, otherFrames, 0, 20)));
        } else if (craft == "another encoder's name") {
            bytes.replace(extension, 4, "XXXX");
        } else if (craft == "delay and padding past its frames") {
            bytes = brief;
            bytes.replace(brief.indexOf("Info") + (extension - info) + 21, 3, QByteArray(3, '\xff'));
        } else if (craft == "cut short") {
            bytes.truncate(bytes.size() * 3 / 5);
        } else if (craft == "Info tag's frame headed as the sound's frames") {
            // As some encoders write it: the frame is passed over for its tag, not for its header.
            bytes[infoFrame + 3] = tagged.at(int(taggedFrames.first().first) + 3);
        } else if (craft == "zeros, 4 bytes of junk and zeros between frames") {
            // Junk well inside the zeros: only a look at each of their words finds it.
            bytes.insert(int(taggedFrames.at(60).first), QByteArray(100, '\0') + QByteArray("\x12\x34\x56\x78") + QByteArray(100, '\0'));
        }
    } else {
        const BareFormat* f = std::find_if(std::begin(kBareFormats), std::end(kBareFormats),
                                           [&](const BareFormat& b) { return format == b.name; });
        if (f == std::end(kBareFormats))
            return {{}, 0, "no such format"};
        suffix = f->suffix;
        crafted.rate = f->rate;
        const QString tag = QString(f->name).replace(' ', '-');
        const QByteArray first = bytesOf(tag + "-first." + suffix);
        const QByteArray second = bytesOf(tag + "-second." + suffix);
        const QByteArray third = bytesOf(tag + "-third." + suffix);
        const QVector<QPair<qint64, int>> firstFrames = m_spans.value(tag + "-first." + suffix);
        const QVector<QPair<qint64, int>> secondFrames = m_spans.value(tag + "-second." + suffix);
        if (first.isEmpty() || second.isEmpty() || third.isEmpty() || firstFrames.size() <= 20 || secondFrames.size() <= 20)
            return {{}, 0, "a source was not made, or its packets not listed"};
        const StrayBytes* stray = std::find_if(std::begin(kStrayBytes), std::end(kStrayBytes),
                                               [&](const StrayBytes& s) { return craft == s.craft; });
        bytes = first;
        if (craft == "two joined")
            bytes += second;
        else if (craft == "ID3v1 tag between")
            bytes += id3v1() + second;
        else if (craft == "ID3v2 tags between")
            bytes += zeroTag(3000) + zeroTag(700) + second;
        else if (craft == "a tag holding frames, at the start")
            bytes.prepend(tagHolding(packets(second, secondFrames, 0, 12)));
        else if (craft == "a tag holding frames, between")
            bytes.insert(int(firstFrames.at(firstFrames.size() / 2).first), tagHolding(packets(second, secondFrames, 0, 12)));
        else if (craft == "cut short")
            bytes.truncate(bytes.size() * 2 / 3);
        else if (craft == "cut inside the last frame")
            bytes.truncate(int(firstFrames.last().first) + 7);
        else if (craft == "zeros after")
            bytes += QByteArray(100000, '\0');
        else if (craft == "zeros, then other bytes, between")
            bytes.insert(int(firstFrames.at(20).first), QByteArray(32, '\0') + QByteArray(8, 0x55));
        else if (craft == "rates changing")
            bytes += third + second;
        else if (craft == "noise")
            for (int i = 0; i < bytes.size(); ++i)
                bytes[i] = char(QRandomGenerator(quint32(i)).generate());
        else if (stray != std::end(kStrayBytes))
            bytes = withStrayBytes(first, firstFrames, *stray);
        else if (craft == "dependent frames") {
            const QByteArray core = bytesOf("ac3-core.ac3");
            const QByteArray extension = bytesOf("extension.eac3");
            const QVector<QPair<qint64, int>> cores = m_spans.value("ac3-core.ac3");
            const QVector<QPair<qint64, int>> extensions = m_spans.value("extension.eac3");
            if (cores.size() <= 20 || cores.size() != extensions.size())
                return {{}, 0, "the core and extension frames do not pair"};
            bytes.clear();
            for (int i = 0; i < cores.size(); ++i)
                bytes += packets(core, cores, i, 1) + dependentFrame(packets(extension, extensions, i, 1));
        }
    }
    crafted.file = m_files.path(QString("%1-%2").arg(format, craft).replace(QRegularExpression("[^A-Za-z0-9]+"), "-")
                                + "." + suffix);
    if (bytes.isEmpty() || !writeAll(crafted.file, bytes))
        crafted.failure = "the file was not written";
    return crafted;
}

// How long a file of bare frames plays is what ffmpeg decodes of it, to the sample, however it
// was put together: an MP3's tag only claims a length, and the engine trims by it in its own way;
// frames behind bytes of no frame, cut short or in tags are lost or not as the engine loses
// them; where the rate changes, every frame keeps its own. A conversion from half a second to
// the end holds all that the decoder gives of the time after that, where sound before it was
// lost too.
void tst_CodecLength::lengthIsWhatItDecodesTo()
{
    QFETCH(int, tolerance);
    prepareLengths();
    const Crafted crafted = m_crafted.value(QTest::currentDataTag());
    QVERIFY2(crafted.failure.isEmpty(), qPrintable(crafted.failure));
    const QString& file = crafted.file;
    const int rate = crafted.rate;
    const bool noise = QByteArray(QTest::currentDataTag()).endsWith(", noise");
    const double decoded = qMax(0.0, noise ? MediaFixture::decodedSeconds(file) : m_decoded.value(file).seconds());
    CodecInfo info = Info_Create(-1);
    const int opened = Info_OpenFile(info, file.toUtf8().constData());
    const qint64 length = Info_GetDuration(info);
    Info_Free(info);
    if (noise) {
        // Taken for sound at all, noise lasts what little decodes of it.
        QVERIFY2(qAbs(length / 1e6 - decoded) * rate <= 1536, qPrintable(QString("%1 us, ffmpeg decodes %2 s").arg(length).arg(decoded)));
        return;
    }
    QCOMPARE(opened, 1);
    QVERIFY(decoded > 0);
    // To the sample, or within a frame where the rate changes: the decoder gives the first frame
    // after a change at the rate before it.
    const double samplesOff = (length / 1e6 - decoded) * rate;
    QVERIFY2(qAbs(samplesOff) < (tolerance > 0 ? tolerance : 0.5),
             qPrintable(QString("%1 us, ffmpeg decodes %2 s: %3 samples apart").arg(length).arg(decoded, 0, 'f', 6).arg(samplesOff)));

    // Read through a stream of the library's own, it lasts the same.
    CodecStream stream = Stream_OpenFile(file.toUtf8().constData(), 0);
    CodecInfo streamed = Info_Create(-1);
    QCOMPARE(Info_OpenStream(streamed, stream), 1);
    Stream_Release(stream);
    QCOMPARE(Info_GetDuration(streamed), length);
    Info_Free(streamed);

    // From half a second to the end, or all of it when it plays less.
    const qint64 from = decoded > 1 ? rate / 2 : 0;
    const QString rest = m_files.path(QFileInfo(file).completeBaseName() + "-rest.wav");
    CodecOutputParams param = Param_Create();
    Param_SetAudioCodec(param, 65536);
    CodecConverter c = Converter_Create(-1);
    QCOMPARE(Converter_OpenFile(c, file.toUtf8().constData(), rest.toUtf8().constData(), "wav", param), 1);
    Param_Release(param);
    Converter_SetTimeRange(c, from * 1000000 / rate, 0);
    QCOMPARE(Converter_Start(c), 1);
    QVERIFY(CodecChecks::runToEnd(c));
    QCOMPARE(Converter_IsStopped(c), 0);
    Converter_Release(c);
    const double held = wavSeconds(rest);
    const double after = m_decoded.value(file).secondsFrom(double(from) / rate);
    const double heldOff = (held - after) * rate;
    QVERIFY2(qAbs(heldOff) < (tolerance > 0 ? tolerance : 0.5),
             qPrintable(QString("%1 s written of the %2 s decoded after the start").arg(held, 0, 'f', 6).arg(after, 0, 'f', 6)));
}

namespace {

// A file of the frames of `mp3` behind its tags, back to back until it holds `bytes`.
QByteArray framesFor(const QByteArray& mp3, int first, int bytes)
{
    QByteArray out = mp3;
    while (out.size() < bytes)
        out += mp3.mid(first);
    return out;
}

} // namespace

// A count is kept for a file as it stands, not for its name or size: two files of one size and
// modification time, one half zeros, each last their own; and a file that grew in place, as a
// recording does, lasts what it holds now.
void tst_CodecLength::countedLengthIsTheFilesOwn()
{
    const QByteArray tagless = encoded(kTaglessMp3);
    const QVector<QPair<qint64, int>> frames = MediaFixture::packetSpans(m_files.path("tagless.mp3"));
    QVERIFY(!tagless.isEmpty() && !frames.isEmpty());
    const QString whole = m_files.path("same-size-whole.mp3");
    const QString half = m_files.path("same-size-half.mp3");
    QVERIFY(writeAll(whole, tagless));
    QVERIFY(writeAll(half, tagless.left(tagless.size() / 2) + QByteArray(tagless.size() - tagless.size() / 2, '\0')));
    const timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 123456789}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(whole).constData(), times, 0), 0);
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(half).constData(), times, 0), 0);
    const auto lastsWhatItDecodesTo = [](const QString& file) {
        CodecInfo info = Info_Create(-1);
        const bool opened = Info_OpenFile(info, file.toUtf8().constData()) == 1;
        const qint64 length = Info_GetDuration(info);
        Info_Free(info);
        const double decoded = MediaFixture::decodedSeconds(file);
        if (opened && qAbs(length / 1e6 - decoded) * 44100 < 0.5)
            return QString();
        return QString("%1: %2 us, ffmpeg decodes %3 s").arg(file).arg(length).arg(decoded);
    };
    for (const QString& file : {whole, half, whole}) {
        const QString off = lastsWhatItDecodesTo(file);
        QVERIFY2(off.isEmpty(), qPrintable(off));
    }

    struct stat before;
    QCOMPARE(::stat(QFile::encodeName(whole).constData(), &before), 0);
    QFile grown(whole);
    QVERIFY(grown.open(QIODevice::Append));
    QVERIFY(grown.write(tagless.mid(int(frames.first().first))) > 0);
    grown.close();
    struct stat after;
    QCOMPARE(::stat(QFile::encodeName(whole).constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
    const QString off = lastsWhatItDecodesTo(whole);
    QVERIFY2(off.isEmpty(), qPrintable(off));
}

// A named pipe put in a file's place after the engine opened it: counting the frames does not
// wait for a writer, and the file keeps the engine's own length.
void tst_CodecLength::countPassesAPipePutInTheFilesPlace()
{
    const QByteArray tagless = encoded(kTaglessMp3);
    const QString file = m_files.path("swapped.mp3");
    const QString pipe = m_files.path("swapped.fifo");
    QVERIFY(writeAll(file, tagless));
    const qint64 engine = qRound64(MediaFixture::durationOf(file) * 1e6);
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    int opened = 0;
    qint64 length = 0;
    bool released = false;
    {
        FileFaults faults(file, FileFaults::Fault::PipeAtSecondOpen, 0, pipe);
        QVERIFY(faults.isArmed());
        // Only an open that waits for a writer needs one; a long while, however busy the machine.
        Watchdog writer(60000, [&file] {
            const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY);
            if (fd >= 0)
                ::close(fd);
        });
        CodecInfo info = Info_Create(-1);
        opened = Info_OpenFile(info, file.toUtf8().constData());
        length = Info_GetDuration(info);
        Info_Free(info);
        writer.end();
        released = writer.rescued();
    }
    QVERIFY2(!released, "the count's open waited for a writer");
    // The engine's open, then the count's.
    QCOMPARE(FileFaults::opens(), 2);
    QVERIFY(QFileInfo(file).isFile() == false);
    QCOMPARE(opened, 1);
    QCOMPARE(length, engine);
}

void tst_CodecLength::countEndsWithTheReads_data()
{
    QTest::addColumn<bool>("fail");
    QTest::newRow("reads fail") << true;
    QTest::newRow("reads end early") << false;
}

// Reads that fail from 1 MiB on, as on a failing disk, end the count at once: the file keeps
// the engine's own length. Reads that end there, as in a file cut short while it is read, end
// the count there: the file lasts what it held.
void tst_CodecLength::countEndsWithTheReads()
{
    QFETCH(bool, fail);
    const QByteArray tagless = encoded(kTaglessMp3);
    const QVector<QPair<qint64, int>> frames = MediaFixture::packetSpans(m_files.path("tagless.mp3"));
    QVERIFY(!tagless.isEmpty() && !frames.isEmpty());
    constexpr int kFrom = 1 << 20;
    const QByteArray bytes = framesFor(tagless, int(frames.first().first), 2 * kFrom);
    const QString file = m_files.path(QString("faulted-%1.mp3").arg(fail ? "fail" : "end"));
    const QString held = m_files.path("faulted-held.mp3");
    QVERIFY(writeAll(file, bytes) && writeAll(held, bytes.left(kFrom)));
    const qint64 engine = qRound64(MediaFixture::durationOf(file) * 1e6);
    const double decoded = MediaFixture::decodedSeconds(held);
    QVERIFY(engine > 100000000 && decoded > 60);

    FileFaults faults(file, fail ? FileFaults::Fault::ReadsFail : FileFaults::Fault::ReadsEnd, kFrom);
    QVERIFY(faults.isArmed());
    CodecInfo info = Info_Create(-1);
    QCOMPARE(Info_OpenFile(info, file.toUtf8().constData()), 1);
    const qint64 length = Info_GetDuration(info);
    Info_Free(info);
    QVERIFY2(FileFaults::faultedReads() == 1, qPrintable(QString("%1 reads met the fault").arg(FileFaults::faultedReads())));
    if (fail)
        QCOMPARE(length, engine);
    else
        QVERIFY2(qAbs(length / 1e6 - decoded) * 44100 < 0.5, qPrintable(QString("%1 us, ffmpeg decodes %2 s of what was read").arg(length).arg(decoded)));
}

// Through a pipe an MP3 cannot be read back to its tag: it lasts its frames, as the engine
// counts them; the file is only read.
void tst_CodecLength::pipedMp3LastsWhatTheEngineCounts()
{
    const QString file = m_files.make("piped.mp3", {"-f", "lavfi", "-i", "sine=d=0.1", "-b:a", "128k"});
    QVERIFY(!file.isEmpty());
    const QByteArray bytes = readAll(file);
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
    QProcess probe;
    probe.setStandardInputFile(file);
    probe.start("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", "-i", "-"});
    QVERIFY(probe.waitForFinished(30000));
    const double frames = probe.readAllStandardOutput().trimmed().toDouble(); // 0 for "N/A"

    const QString opened = m_files.path("piped.fifo");
    QFile::remove(opened);
    QCOMPARE(::mkfifo(opened.toUtf8().constData(), 0600), 0);
    std::thread writer([opened, bytes] {
        QFile fifo(opened);
        if (fifo.open(QIODevice::WriteOnly))
            fifo.write(bytes);
    });
    CodecInfo info = Info_Create(-1);
    const int result = Info_OpenFile(info, opened.toUtf8().constData());
    const qint64 duration = Info_GetDuration(info);
    Info_Free(info);
    writer.join();
    QCOMPARE(result, 1);
    QVERIFY2(qAbs(duration - qRound64(frames * 1e6)) <= 1, qPrintable(QString("%1 us, its frames %2 s").arg(duration).arg(frames)));
    QCOMPARE(QCryptographicHash::hash(readAll(file), QCryptographicHash::Md5), digest);
}

QTEST_GUILESS_MAIN(tst_CodecLength)
#include "tst_CodecLength.moc"
