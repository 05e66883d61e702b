// Export jobs on the real codec and tag libraries: tone recordings made with ffmpeg,
// results checked with ffprobe, mutagen and ImageMagick.
#include "ExportPresets.h"
#include "app/QXBExportObject.h"
#include "capture/records/QCaptureMediaChunk.h"
#include "codec/MediaFixture.h"
#include "common/ThreadSignalSpy.h"
#include "foundation/paths/QRNProjectPath.h"
#include "foundation/settings/QProjectSetting.h"
#include "foundation/settings/QRNProjectSetting.h"
#include "media/setting/QBaseVEMediaSetting.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>
#include <atomic>
#include <memory>
#include <optional>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

using ExportPresets::mp3;
using ExportPresets::preset;

namespace {

// Root writes into a read-only folder through CAP_DAC_OVERRIDE. Lowering it for this thread, and
// so for the threads it starts meanwhile, makes the folder as read-only for root as for anyone.
class WithoutPermissionOverride
{
public:
    // Reads this thread's capability sets into m_saved first, so the destructor can put back
    // exactly what was there; if the read fails nothing is lowered and nothing is restored.
    WithoutPermissionOverride()
    {
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        // Capability version 3 keeps the sets as two 32-bit words; CAP_TO_INDEX picks the word
        // that holds CAP_DAC_OVERRIDE and CAP_TO_MASK its bit, and only the effective set loses
        // it, so the permitted set still allows raising it again.
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        lowered[CAP_TO_INDEX(CAP_DAC_OVERRIDE)].effective &= ~CAP_TO_MASK(CAP_DAC_OVERRIDE);
        m_lowered = syscall(SYS_capset, &m_header, lowered) == 0;
    }
    // Restores the saved sets only when the lowering succeeded, so a failed capset never writes
    // back over the thread's state.
    ~WithoutPermissionOverride()
    {
        if (m_lowered)
            syscall(SYS_capset, &m_header, m_saved);
    }
    // Copying is deleted so that exactly one object restores the saved capabilities.
    WithoutPermissionOverride(const WithoutPermissionOverride&) = delete;
    WithoutPermissionOverride& operator=(const WithoutPermissionOverride&) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_lowered = false;
};

// Whether this process can create a file in `folder` (the permission bits alone do not say it).
bool canCreateIn(const QString& folder)
{
    // Trying to open a real file is the only reliable test here, because root or a capability can
    // write where the mode bits say no.
    QFile probe(QDir(folder).filePath("probe"));
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    // The probe is removed at once so it never appears in the listings the tests compare.
    probe.remove();
    return true;
}

// Waits at most 120000 ms (two minutes) and returns whatever standard output arrived, trimmed; a
// program that fails or cannot start yields an empty or partial string rather than an error.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QString audioMd5(const QString& file)
{
    // Maps only the audio stream and copies its packets into ffmpeg's md5 muxer, so the digest
    // covers the encoded audio and not the container's tags; a copy that only adds tags must give
    // the same digest as its source.
    return run("ffmpeg", {"-v", "error", "-i", file, "-map", "0:a", "-c", "copy", "-f", "md5", "-"});
}

// Prints one JSON object: each known ID3 frame that is present under a plain key, the first COMM
// frame's text as "comment", and the number of APIC frames as "covers".
const char* kReadTags = R"(
import sys, json
from mutagen.id3 import ID3
t = ID3(sys.argv[1])
keys = {'title': 'TIT2', 'artist': 'TPE1', 'album': 'TALB', 'genre': 'TCON', 'year': 'TDRC',
        'track': 'TRCK', 'copyright': 'TCOP', 'albumArtist': 'TPE2', 'composer': 'TCOM',
        'grouping': 'GRP1', 'disc': 'TPOS'}
out = {}
for k, frame in keys.items():
    if frame in t:
        out[k] = str(t[frame].text[0])
if frame != 'TIT1' and 'GRP1' not in t and 'TIT1' in t:
    out['grouping'] = str(t['TIT1'].text[0])
com = t.getall('COMM')
if com:
    out['comment'] = str(com[0].text[0])
out['covers'] = len(t.getall('APIC'))
print(json.dumps(out))
)";

QJsonObject readTags(const QString& path)
{
    // When the script prints nothing parseable, fromJson yields a null document and object() an
    // empty object, so every value read from it compares as empty or zero.
    return QJsonDocument::fromJson(run("/usr/bin/python3", {"-c", kReadTags, path}).toUtf8()).object();
}

// Title, artist, album and the number of cover pictures, whatever tag format the file has.
const char* kReadAnyTags = R"(
import sys, json, mutagen
f = mutagen.File(sys.argv[1])
e = mutagen.File(sys.argv[1], easy=True)
t = (e.tags if e is not None else None) or {}
out = {k: str(t[k][0]) for k in ('title', 'artist', 'album') if k in t}
covers = len(getattr(f, 'pictures', None) or [])
tags = f.tags if f is not None else None
if tags is not None:
    if hasattr(tags, 'getall'):
        covers += len(tags.getall('APIC'))
    elif 'covr' in tags:
        covers += len(tags['covr'])
    elif 'metadata_block_picture' in tags:
        covers += len(tags['metadata_block_picture'])
out['covers'] = covers
print(json.dumps(out))
)";

QJsonObject readAnyTags(const QString& path)
{
    // A file mutagen does not recognise gives only {"covers": 0}, which is what the untagged case
    // expects.
    return QJsonDocument::fromJson(run("/usr/bin/python3", {"-c", kReadAnyTags, path}).toUtf8()).object();
}

// Every file below `folder`.
QStringList filesIn(const QString& folder)
{
    QStringList out;
    // Hidden files are included so that a leftover temporary or dot-prefixed file still shows up;
    // directories themselves are not listed, so an empty folder left behind does not.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    // Sorted so lists can be compared with QCOMPARE regardless of directory order.
    out.sort();
    return out;
}

struct Outcome
{
    // The spies must exist before startExprot, or states emitted early are lost.
    explicit Outcome(QXBExportObject& job)
        : job(&job)
        , states(&job, &QXBExportObject::emitChunkState)
        , progress(&job, &QXBExportObject::emitProgress)
    {
        // The context object is the job, which lives in the test thread, so records sent from the
        // job's own thread arrive queued and only when events are processed; hence QTRY_COMPARE or
        // processEvents before any check of records. Each HistoryInfo received is owned and freed
        // here.
        QObject::connect(&job, &QXBExportObject::emitHistoryInfo, &job,
                         [this](Sonavex::HistoryInfo* info) { records.emplace_back(info); });
    }
    // Returns -1 before any state arrives; otherwise the first argument of the last
    // emitChunkState.
    int last() const { return states.isEmpty() ? -1 : states.last().at(0).toInt(); }
    // Gives up after 600 rounds of about 200 ms, roughly two minutes.
    bool waitForEnd()
    {
        for (int i = 0; i < 600; ++i) {
            // A copy announces from the job's own thread: once that has ended, one round of
            // events brings in all it sent.
            if (job->isRunning()) {
                job->wait(200);
                continue;
            }
            QCoreApplication::processEvents();
            // In these tests 6 goes with a failed save, 7 with a finished one and 8 with a stopped
            // one, so any of them ends the wait.
            if (last() >= 6 && last() <= 8)
                return true;
            // The job thread has ended or was never started, as with a merge, so the end state may
            // still be on its way through the event loop.
            states.wait(200);
        }
        return false;
    }
    QList<int> stateList() const
    {
        QList<int> out;
        for (const auto& a : states)
            out << a.at(0).toInt();
        return out;
    }
    // Not owned: the job must outlive this Outcome, which every test keeps by declaring the
    // Outcome after the job.
    QXBExportObject* job;
    ThreadSignalSpy states;
    ThreadSignalSpy progress;
    std::vector<std::unique_ptr<Sonavex::HistoryInfo>> records;
};

} // namespace

class tst_QXBExportObject : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void copiesUnchangedRecordingWithTags();
    void titleKeepsItsDots();
    void copyWhoseTagsFailIsAFailure();
    void copyOfAFormatWithoutTags();
    void recordingCutShortDuringItsCopy();
    void convertsClips_data();
    void convertsClips();
    void mergesRecordings();
    void mergedFileCarriesTheRecordsTags_data();
    void mergedFileCarriesTheRecordsTags();
    void hostileTitlesStayInside_data();
    void hostileTitlesStayInside();
    void unwritableFolderFails_data();
    void unwritableFolderFails();
    void stopLeavesNoPartialFile();
    void finalNameOnlyWhenWhole_data();
    void finalNameOnlyWhenWhole();
    void progressFormula_data();
    void progressFormula();

private:
    // A recording of `file` captured as `format`, one clip list as given (empty: whole).
    QCaptureMediaChunk* recording(const QString& file, const QXBFormatInfo& format, qint64 duration,
                                  const QList<QPair<qint64, qint64>>& clips = {});
    // The job that saves `source`, an MP3 recording titled "Song", as MP3: a copy with tags.
    std::unique_ptr<QXBExportObject> songCopy(const QString& source, QCaptureMediaChunk** chunk);

    // Produces the tone files with ffmpeg; m_mp3 and m_wav are 5 s, m_long is 120 s.
    MediaFixture m_files;
    QString m_mp3;
    QString m_wav;
    QString m_long;
    // Raw PNG bytes of a 300x200 test frame, handed to jobs as cover art.
    QByteArray m_cover;
    // The default export folder for every test, emptied before each one.
    QTemporaryDir m_out;
    QProjectSetting* m_settings = nullptr;
    // Owns every chunk made by recording() so chunks outlive the jobs that point at them; freed in
    // cleanup after each test function.
    std::vector<std::unique_ptr<QCaptureMediaChunk>> m_chunks;
};

void tst_QXBExportObject::initTestCase()
{
    // identify is ImageMagick's; tags are read with mutagen through the system python3.
    if (QStandardPaths::findExecutable("ffprobe").isEmpty() || QStandardPaths::findExecutable("identify").isEmpty())
        QSKIP("ffprobe and ImageMagick are needed");
    if (QProcess::execute("/usr/bin/python3", {"-c", "import mutagen"}) != 0)
        QSKIP("mutagen is needed");
    m_mp3 = m_files.tone("tone.mp3", 5.0);
    m_wav = m_files.tone("tone.wav", 5.0);
    m_long = m_files.tone("long.wav", 120.0);
    QVERIFY(!m_mp3.isEmpty() && !m_wav.isEmpty() && !m_long.isEmpty());
    // One frame of ffmpeg's test pattern at 300x200, giving a 3:2 cover.
    const QString cover = m_files.make("cover.png", {"-f", "lavfi", "-i", "testsrc=size=300x200", "-frames:v", "1"});
    QFile file(cover);
    QVERIFY(file.open(QIODevice::ReadOnly));
    m_cover = file.readAll();
    m_settings = new QProjectSetting;
    // Jobs take their default export folder from this settings object, which init() points at
    // m_out.
    QRNProjectSetting::projectInstance()->setProDataConfig(m_settings);
}

void tst_QXBExportObject::init()
{
    // Removing and recreating the folder gives each test an empty output folder, and the path is
    // reset because several tests move the export folder elsewhere.
    QDir(m_out.path()).removeRecursively();
    QDir().mkpath(m_out.path());
    m_settings->s_default_export_path = m_out.path();
}

void tst_QXBExportObject::cleanup()
{
    // unwritableFolderFails leaves the folder read-only; without owner write and search rights the
    // next init could not empty it.
    QFile::setPermissions(m_out.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_chunks.clear();
}

// Durations and clip times are in microseconds: 5000000 is 5 s. Each clip pair is (start,
// duration), e.g. {2000000, 2500000} cuts 2.5 s starting at 2 s.
QCaptureMediaChunk* tst_QXBExportObject::recording(const QString& file, const QXBFormatInfo& format, qint64 duration,
                                                   const QList<QPair<qint64, qint64>>& clips)
{
    auto* chunk = new QCaptureMediaChunk;
    m_chunks.emplace_back(chunk);
    chunk->setLocation(file.toStdString());
    chunk->setDuration(duration);
    chunk->setCaptureFormatInfo(format);
    QXBSrcVideoInfo source;
    source.m_formatName = QFileInfo(file).suffix();
    source.m_suffix = QFileInfo(file).suffix();
    // The source description always claims stereo at 44100 Hz with audio, whatever the file holds.
    source.m_hasAudio = true;
    source.m_channels = 2;
    source.m_sampleRate = 44100;
    source.m_duration = duration;
    chunk->setSrcVideoInfo(source);
    chunk->mediaSetting()->videoMediaInfo(false)->m_path = file;
    for (const auto& clip : clips) {
        auto* edit = new QXBBaseMediaEditInfo;
        edit->setStartTime(quint64(clip.first));
        edit->setDuration(quint64(clip.second));
        edit->setFilePath(file);
        edit->setMediaSetting(chunk->mediaSetting());
        chunk->mediaInfoList()->append(edit);
    }
    return chunk;
}

std::unique_ptr<QXBExportObject> tst_QXBExportObject::songCopy(const QString& source, QCaptureMediaChunk** chunk)
{
    *chunk = recording(source, mp3(), 5000000);
    (*chunk)->setOutputVideoFormat(mp3());
    (*chunk)->SetTitle("Song");
    // Only the title is set, so the copy has tags to write.
    QXBAudioTagInfo tags;
    tags.m_title = "Song";
    auto job = std::make_unique<QXBExportObject>(*chunk);
    job->setExportFormat(mp3());
    job->setAudioTagInfo(tags);
    return job;
}

void tst_QXBExportObject::copiesUnchangedRecordingWithTags()
{
    QCaptureMediaChunk* chunk = recording(m_mp3, mp3(), 5000000);
    chunk->setOutputVideoFormat(mp3());
    // A non-ASCII title checks that the file name and tags keep UTF-8 text intact.
    chunk->SetTitle(u8"Bl\u00e5 m\u00e5ne \u6708");
    QXBAudioTagInfo tags;
    tags.m_title = QString::fromUtf8(u8"Bl\u00e5 m\u00e5ne \u6708");
    tags.m_artist = QString::fromUtf8(u8"S\u00f8ren");
    tags.m_album = "Album";
    tags.m_genre = "Jazz";
    tags.m_year = "2024";
    tags.m_track = "3/12";
    tags.m_comment = "Comment";
    tags.m_copyright = "Copyright";
    tags.m_albumArtist = "Album artist";
    tags.m_composer = "Composer";
    tags.m_grouping = "Grouping";
    tags.m_disc = "1/2";
    tags.m_coverData = m_cover;
    tags.m_coverLength = m_cover.size();
    QAppItem app;
    app.setAppName("Player");
    app.setIconPath("/icons/player.png");

    QXBExportObject job(chunk);
    job.setExportFormat(mp3());
    job.setAudioTagInfo(tags);
    job.setAppInfo(app);
    Outcome outcome(job);
    // The History page reads creation times as microseconds since the epoch.
    const quint64 started = quint64(QDateTime::currentMSecsSinceEpoch()) * 1000;
    QVERIFY(job.startExprot());
    QVERIFY(outcome.waitForEnd());
    const quint64 ended = quint64(QDateTime::currentMSecsSinceEpoch()) * 1000;
    // A copy reports 5 when it starts and 7 when it ends, with nothing in between.
    QCOMPARE(outcome.stateList(), QList<int>({5, 7}));
    // Progress runs on a scale where 10000 is complete.
    QCOMPARE(outcome.progress.last().at(0).toInt(), 10000);
    QCOMPARE(chunk->state(), QCaptureMediaChunk::Exported);

    // The file name is taken from the chunk's title with the export format's suffix.
    const QString target = m_out.path() + QString::fromUtf8(u8"/Bl\u00e5 m\u00e5ne \u6708.mp3");
    QCOMPARE(filesIn(m_out.path()), QStringList{target});
    // Equal digests mean the audio was copied byte for byte and only tags were added.
    QCOMPARE(audioMd5(target), audioMd5(m_mp3));
    const QJsonObject read = readTags(target);
    QCOMPARE(read.value("title").toString(), tags.m_title);
    QCOMPARE(read.value("artist").toString(), tags.m_artist);
    for (const char* key : {"album", "genre", "year", "track", "copyright", "albumArtist", "composer", "disc", "comment"})
        QVERIFY2(!read.value(key).toString().isEmpty(), key);
    QCOMPARE(read.value("covers").toInt(), 1);

    QTRY_COMPARE(outcome.records.size(), size_t(1));
    const Sonavex::HistoryInfo& info = *outcome.records.front();
    QCOMPARE(info.filePath, target);
    QCOMPARE(info.title, tags.m_title);
    QCOMPARE(info.artist, tags.m_artist);
    // The record takes its category and data from the app info set above, name and icon path.
    QCOMPARE(info.category, QString("Player"));
    QCOMPARE(info.data, QString("/icons/player.png"));
    QVERIFY2(info.createTime >= started && info.createTime <= ended, qPrintable(QString::number(info.createTime)));
    // Allows 0.1 s either way around the 5 s recording.
    QVERIFY(qAbs(qint64(info.duration) - 5000000) < 100000);
    // The cover thumbnail is named by the MD5 hex of the target path's UTF-8 bytes plus ".png".
    const QString digest = QCryptographicHash::hash(target.toUtf8(), QCryptographicHash::Md5).toHex();
    QCOMPARE(QFileInfo(info.coverPath).fileName(), digest + ".png");
    // The 300x200 cover is stored at 120x80, the same 3:2 shape.
    QCOMPARE(run("identify", {"-format", "%w %h", info.coverPath}), QString("120 80"));
}

void tst_QXBExportObject::titleKeepsItsDots()
{
    QCaptureMediaChunk* chunk = recording(m_mp3, mp3(), 5000000);
    chunk->setOutputVideoFormat(mp3());
    chunk->SetTitle("Mr. Brightside");
    QXBExportObject job(chunk);
    job.setExportFormat(mp3());
    job.setAudioTagInfo(QXBAudioTagInfo());
    Outcome outcome(job);
    QVERIFY(job.startExprot());
    QVERIFY(outcome.waitForEnd());
    QCOMPARE(outcome.last(), 7);

    // The text after the dot is kept as part of the name, not taken for a suffix, giving "Mr.
    // Brightside.mp3" and not "Mr.mp3".
    const QString target = m_out.path() + "/Mr. Brightside.mp3";
    QCOMPARE(filesIn(m_out.path()), QStringList{target});
    QTRY_COMPARE(outcome.records.size(), size_t(1));
    QCOMPARE(outcome.records.front()->title, QString("Mr. Brightside"));
}

void tst_QXBExportObject::copyWhoseTagsFailIsAFailure()
{
    // Named as MP3, but no tag handler recognises what it holds.
    const QString source = m_out.path() + "/../not-audio.mp3";
    {
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 8192 zero bytes placed outside the output folder, so filesIn never counts the source
        // itself.
        file.write(QByteArray(8192, '\0'));
    }
    QCaptureMediaChunk* chunk = nullptr;
    const std::unique_ptr<QXBExportObject> saved = songCopy(source, &chunk);
    QXBExportObject& job = *saved;
    Outcome outcome(job);
    QVERIFY(job.startExprot());
    QVERIFY(outcome.waitForEnd());
    QFile::remove(source);

    // The audio copy works, but writing tags fails, and the whole save counts as failed.
    QCOMPARE(outcome.last(), 6);
    QCOMPARE(chunk->state(), QCaptureMediaChunk::ExportFailed);
    // The failed list holds the path the save would have had.
    QCOMPARE(job.getFailedList(), QStringList{m_out.path() + "/Song.mp3"});
    QCOMPARE(filesIn(m_out.path()), QStringList());
    // Delivers any queued history record, so an empty list really means none was sent.
    QCoreApplication::processEvents();
    QVERIFY(outcome.records.empty());
}

// An AIFF recording saved as AIFF is copied as it is: the format holds no tags to write, and
// that is no failure.
void tst_QXBExportObject::copyOfAFormatWithoutTags()
{
    // The tone fixture writes an AIFF file; preset "PB16" is passed as given for the aiff format.
    const QString source = m_files.tone("tone.aiff", 5.0);
    QVERIFY(!source.isEmpty());
    const QXBFormatInfo aiff = preset("aiff", "aiff", "PB16");
    QCaptureMediaChunk* chunk = recording(source, aiff, 5000000);
    chunk->setOutputVideoFormat(aiff);
    chunk->SetTitle("Song");
    QXBAudioTagInfo tags;
    tags.m_title = "Song";
    QXBExportObject job(chunk);
    job.setExportFormat(aiff);
    job.setAudioTagInfo(tags);
    Outcome outcome(job);
    QVERIFY(job.startExprot());
    QVERIFY(outcome.waitForEnd());

    QCOMPARE(outcome.stateList(), QList<int>({5, 7}));
    QCOMPARE(chunk->state(), QCaptureMediaChunk::Exported);
    const QString target = m_out.path() + "/Song.aiff";
    QCOMPARE(filesIn(m_out.path()), QStringList{target});
    QFile original(source), saved(target);
    QVERIFY(original.open(QIODevice::ReadOnly) && saved.open(QIODevice::ReadOnly));
    // Byte-for-byte equal: no tags or changes were added.
    QCOMPARE(saved.readAll(), original.readAll());
    QTRY_COMPARE(outcome.records.size(), size_t(1));
    QCOMPARE(outcome.records.front()->title, QString("Song"));
}

// The recording's file loses its end while it is copied: what was copied is no whole recording,
// so the save fails with its reason, records nothing and leaves nothing in the output folder.
void tst_QXBExportObject::recordingCutShortDuringItsCopy()
{
    // A separate folder, because the source is truncated and must not be m_mp3, which later tests
    // still use.
    QTemporaryDir sources;
    const QString source = sources.filePath("cut.mp3");
    QVERIFY(QFile::copy(m_mp3, source));
    // Above 64 KiB, so at least one progress report comes before the copy ends and the cut happens
    // mid-copy.
    QVERIFY2(QFileInfo(source).size() > 4 * 16384, "the copy must take several blocks");
    QCaptureMediaChunk* chunk = nullptr;
    const std::unique_ptr<QXBExportObject> saved = songCopy(source, &chunk);
    QXBExportObject& job = *saved;
    std::atomic<bool> cut{false};
    // On the copy's own thread, between two of its blocks.
    connect(&job, &QXBExportObject::emitProgress, &job, [&](int) {
        // exchange makes only the first report truncate; later reports see true and do nothing.
        if (!cut.exchange(true))
            QFile::resize(source, 4096);
    }, Qt::DirectConnection);
    Outcome outcome(job);
    QVERIFY(job.startExprot());
    QVERIFY(outcome.waitForEnd());

    QVERIFY(cut);
    QCOMPARE(outcome.last(), 6);
    QCOMPARE(chunk->state(), QCaptureMediaChunk::ExportFailed);
    QCOMPARE(job.failureReason(), QString("The recording could not be copied: the recording ended early"));
    QCOMPARE(filesIn(m_out.path()), QStringList());
    QCoreApplication::processEvents();
    QVERIFY(outcome.records.empty());
}

void tst_QXBExportObject::convertsClips_data()
{
    QTest::addColumn<QString>("muxer");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("encoder");
    QTest::addColumn<QString>("codec");
    // Each row gives muxer, suffix, four-character encoder tag and the codec name ffprobe must
    // report.
    QTest::newRow("MP3") << "mp3" << "mp3" << "MP3 " << "mp3";
    QTest::newRow("M4A") << "ipod" << "m4a" << "AAC " << "aac";
}

void tst_QXBExportObject::convertsClips()
{
    QFETCH(QString, muxer);
    QFETCH(QString, suffix);
    QFETCH(QString, encoder);
    QFETCH(QString, codec);
    const QXBFormatInfo format = preset(muxer, suffix, encoder);
    // Two clips of one WAV recording: 0–1.5 s and 2–4.5 s, each saved as its own file.
    QCaptureMediaChunk* chunk = recording(m_wav, preset("wav", "wav", "PL16"), 5000000,
                                          {{0, 1500000}, {2000000, 2500000}});
    chunk->setOutputVideoFormat(format);
    // With a folder already named "Captured audio", the job uses "Captured audio(1)", and the clip
    // files inside it are numbered (1) and (2).
    QDir(m_out.path()).mkdir("Captured audio"); // taken: the job picks the next free name

    QXBExportObject job(chunk);
    job.setExportFormat(format);
    Outcome outcome(job);
    QVERIFY(job.startExprot());
    QVERIFY(outcome.waitForEnd());
    QCOMPARE(outcome.stateList(), QList<int>({5, 7}));

    const QString folder = m_out.path() + "/Captured audio(1)/";
    const QStringList expected{folder + "Captured audio(1)." + format.m_suffix, folder + "Captured audio(2)." + format.m_suffix};
    QCOMPARE(filesIn(m_out.path()), expected);
    const double durations[] = {1.5, 2.5};
    for (int i = 0; i < 2; ++i) {
        const QJsonObject audio = MediaFixture::firstStream(MediaFixture::probe(expected[i]), "audio");
        QCOMPARE(audio.value("codec_name").toString(), codec);
        // Within one audio frame (1152 samples at most at 44.1 kHz).
        QVERIFY2(qAbs(MediaFixture::durationOf(expected[i]) - durations[i]) <= 2048.0 / 44100,
                 qPrintable(QString::number(MediaFixture::durationOf(expected[i]))));
    }
    // One history record per clip file.
    QCOMPARE(int(outcome.records.size()), 2);
    QCOMPARE(outcome.records[0]->title, QString("Captured audio(1)"));
    QCOMPARE(job.getSuccessList().size(), 2);
}

void tst_QXBExportObject::mergesRecordings()
{
    QList<QXBBaseMediaEditInfo> clips;
    // Three clips each starting at 0.5 s, 1 s + 2 s + 1.5 s = 4.5 s merged.
    const qint64 lengths[] = {1000000, 2000000, 1500000};
    for (qint64 length : lengths) {
        QCaptureMediaChunk* chunk = recording(m_wav, preset("wav", "wav", "PL16"), 5000000);
        chunk->setOutputVideoFormat(mp3());
        QXBBaseMediaEditInfo clip;
        clip.setStartTime(500000);
        clip.setDuration(quint64(length));
        clip.setFilePath(m_wav);
        clip.setMediaSetting(chunk->mediaSetting());
        clips << clip;
    }
    // A file already taking the name in the old folder; since the export path moves to "/new", the
    // merged file still gets the plain name there.
    QFile taken(m_out.path() + "/Merged audio.mp3");
    QVERIFY(taken.open(QIODevice::WriteOnly));
    taken.close();
    // "/new" does not exist yet, so the merge must create its folder.
    m_settings->s_default_export_path = m_out.path() + "/new";

    QXBExportObject job(clips);
    job.setExportFormat(mp3());
    Outcome outcome(job);
    QVERIFY(job.startExprot());
    QVERIFY(outcome.waitForEnd());
    // A merge reports only the end state, with no start state 5.
    QCOMPARE(outcome.stateList(), QList<int>({7}));
    const QString merged = m_out.path() + "/new/Merged audio.mp3";
    QVERIFY(QFileInfo::exists(merged));
    // Three MP3 frames of 1152 samples at 44.1 kHz, about 78 ms, of slack for the joins.
    QVERIFY(qAbs(MediaFixture::durationOf(merged) - 4.5) <= 3 * 1152.0 / 44100);
    QCOMPARE(int(outcome.records.size()), 1);
    QCOMPARE(outcome.records[0]->filePath, merged);
    QCOMPARE(outcome.records[0]->title, QString("Merged audio"));

    // A merge with no clips refuses to start.
    QXBExportObject empty(QList<QXBBaseMediaEditInfo>{});
    QVERIFY(!empty.startExprot());
}

void tst_QXBExportObject::mergedFileCarriesTheRecordsTags_data()
{
    QTest::addColumn<QString>("muxer");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("encoder");
    // true means MP3 sources kept in MP3 through setLossless, so streams are copied rather than
    // encoded.
    QTest::addColumn<bool>("copied"); // the sources are in the output format: streams copied
    QTest::addColumn<bool>("cover");
    QTest::addColumn<bool>("tagged"); // false: a format the tag library writes no tags into
    QTest::newRow("MP3") << "mp3" << "mp3" << "MP3 " << false << true << true;
    QTest::newRow("MP3, streams copied") << "mp3" << "mp3" << "MP3 " << true << true << true;
    QTest::newRow("MP3, no cover") << "mp3" << "mp3" << "MP3 " << false << false << true;
    QTest::newRow("M4A") << "ipod" << "m4a" << "AAC " << false << true << true;
    QTest::newRow("FLAC") << "flac" << "flac" << "FLAC" << false << true << true;
    QTest::newRow("AIFF, saved without tags") << "aiff" << "aiff" << "PB16" << false << true << false;
}

// The merged file holds the tags its history record shows: the first recording's.
void tst_QXBExportObject::mergedFileCarriesTheRecordsTags()
{
    QFETCH(QString, muxer);
    QFETCH(QString, suffix);
    QFETCH(QString, encoder);
    QFETCH(bool, copied);
    QFETCH(bool, cover);
    QFETCH(bool, tagged);
    const QXBFormatInfo format = preset(muxer, suffix, encoder);
    QList<QXBBaseMediaEditInfo> clips;
    for (int i = 0; i < 2; ++i) {
        // Copied rows use the MP3 tone; the others use WAV, which must be encoded into the row's
        // format.
        QCaptureMediaChunk* chunk = copied ? recording(m_mp3, mp3(), 5000000)
                                           : recording(m_wav, preset("wav", "wav", "PL16"), 5000000);
        chunk->setOutputVideoFormat(format);
        QXBBaseMediaEditInfo clip;
        clip.setStartTime(0);
        // Each clip is the whole 5 s recording, so two clips give 10 s.
        clip.setDuration(5000000);
        clip.setFilePath(QString::fromStdString(chunk->getLocation()));
        clip.setMediaSetting(chunk->mediaSetting());
        clips << clip;
    }
    QXBAudioTagInfo tags;
    tags.m_title = QString::fromUtf8(u8"Bl\u00e5 m\u00e5ne \u6708");
    tags.m_artist = QString::fromUtf8(u8"S\u00f8ren");
    tags.m_album = "Album";
    if (cover) {
        tags.m_coverData = m_cover;
        tags.m_coverLength = m_cover.size();
    }

    QXBExportObject job(clips);
    job.setExportFormat(format);
    job.setLossless(copied);
    job.setAudioTagInfo(tags);
    Outcome outcome(job);
    QVERIFY(job.startExprot());
    QVERIFY(outcome.waitForEnd());
    QCOMPARE(outcome.stateList(), QList<int>({7}));
    const QString merged = m_out.path() + "/Merged audio." + format.m_suffix;
    // Nothing staged by the tag writer stays behind.
    QCOMPARE(filesIn(m_out.path()), QStringList{merged});
    QVERIFY2(qAbs(MediaFixture::durationOf(merged) - 10.0) <= 0.1, qPrintable(QString::number(MediaFixture::durationOf(merged))));

    QCOMPARE(int(outcome.records.size()), 1);
    const Sonavex::HistoryInfo& record = *outcome.records.front();
    QCOMPARE(record.title, tags.m_title);
    const QJsonObject read = readAnyTags(merged);
    // AIFF is written without tags, so only the zero cover count is read back.
    if (!tagged) {
        QCOMPARE(read, QJsonObject({{"covers", 0}}));
        return;
    }
    QCOMPARE(read.value("title").toString(), record.title);
    QCOMPARE(read.value("artist").toString(), record.artist);
    QCOMPARE(read.value("album").toString(), record.album);
    QCOMPARE(read.value("covers").toInt(), cover ? 1 : 0);
}

void tst_QXBExportObject::hostileTitlesStayInside_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");
    // Rows pair a title with the file name it must become inside the export folder: separators and
    // colons become underscores, ".." falls back to the default name, a leading dot is dropped and
    // 300 characters are cut to 120.
    QTest::newRow("separator") << "AC/DC" << "AC_DC.mp3";
    QTest::newRow("parent") << ".." << "Captured audio.mp3";
    QTest::newRow("colon") << ":" << "_.mp3";
    QTest::newRow("leading dot") << ".hidden" << "hidden.mp3";
    QTest::newRow("300 characters") << QString(300, 'x') << QString(120, 'x') + ".mp3";
}

void tst_QXBExportObject::hostileTitlesStayInside()
{
    QFETCH(QString, title);
    QFETCH(QString, name);
    // The inner folder does not exist yet; listing all of m_out catches anything written beside it
    // or above it.
    const QString inner = m_out.path() + "/inner";
    m_settings->s_default_export_path = inner;
    QCaptureMediaChunk* chunk = recording(m_mp3, mp3(), 5000000);
    chunk->setOutputVideoFormat(mp3());
    chunk->SetTitle(title.toStdString());
    QXBExportObject job(chunk);
    job.setExportFormat(mp3());
    Outcome outcome(job);
    QVERIFY(job.startExprot());
    QVERIFY(outcome.waitForEnd());
    QCOMPARE(outcome.last(), 7);
    QCOMPARE(filesIn(m_out.path()), QStringList{inner + '/' + name});
}

void tst_QXBExportObject::unwritableFolderFails_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("read-only folder") << true;
    QTest::newRow("folder below a file") << false;
}

void tst_QXBExportObject::unwritableFolderFails()
{
    QFETCH(bool, readOnly);
    // Held until the function returns, so the capability comes back even when QSKIP or a failed
    // check leaves early.
    std::optional<WithoutPermissionOverride> asEveryone;
    if (readOnly) {
        QFile::setPermissions(m_out.path(), QFile::ReadOwner | QFile::ExeOwner);
        asEveryone.emplace();
        // Some environments still write into the folder, and then the test cannot show a failure.
        if (canCreateIn(m_out.path()))
            QSKIP("running with rights that ignore a read-only folder");
    } else {
        QFile blocker(m_out.path() + "/file");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // A path under a regular file can never become a folder, so creating it fails for any
        // user.
        m_settings->s_default_export_path = blocker.fileName() + "/out";
    }
    // Snapshot of the folder before the saves: in the second case it holds the blocking file.
    const QStringList before = filesIn(m_out.path());
    // One chunk takes the copy path (MP3 to MP3, no clips); the other takes the conversion path
    // (WAV with a 1 s clip to MP3).
    QCaptureMediaChunk* copied = recording(m_mp3, mp3(), 5000000);
    copied->setOutputVideoFormat(mp3());
    QCaptureMediaChunk* converted = recording(m_wav, preset("wav", "wav", "PL16"), 5000000, {{0, 1000000}});
    converted->setOutputVideoFormat(mp3());
    for (QCaptureMediaChunk* chunk : {copied, converted}) {
        QXBExportObject job(chunk);
        job.setExportFormat(mp3());
        Outcome outcome(job);
        QVERIFY(job.startExprot());
        QVERIFY(outcome.waitForEnd());
        QCOMPARE(outcome.last(), 6);
        QCOMPARE(chunk->state(), QCaptureMediaChunk::ExportFailed);
        // Even a failed save ends its progress at 10000.
        QCOMPARE(outcome.progress.last().at(0).toInt(), 10000);
        QCOMPARE(filesIn(m_out.path()), before);
        QVERIFY(outcome.records.empty());
    }
}

void tst_QXBExportObject::stopLeavesNoPartialFile()
{
    // A 120 s conversion takes long enough that stopping reliably lands mid-encode.
    QCaptureMediaChunk* chunk = recording(m_long, preset("wav", "wav", "PL16"), 120000000, {{0, 120000000}});
    chunk->setOutputVideoFormat(mp3());
    QXBExportObject job(chunk);
    job.setExportFormat(mp3());
    Outcome outcome(job);
    QVERIFY(job.startExprot());
    // Waits for the first progress report so the stop comes after work has begun.
    QVERIFY(outcome.progress.wait(60000));
    job.stopExprot();
    QVERIFY(outcome.waitForEnd());
    QCOMPARE(outcome.last(), 8);
    // Exactly one stop state, with no failure or success after it.
    QCOMPARE(outcome.stateList().count(8), 1);
    QCOMPARE(filesIn(m_out.path()), QStringList());
    QVERIFY(outcome.records.empty());
}

void tst_QXBExportObject::finalNameOnlyWhenWhole_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("copy") << "copy";
    QTest::newRow("conversion") << "conversion";
    QTest::newRow("merge") << "merge";
}

// A kill at any moment must not leave part of a recording under the name of a saved one: while
// a save reports progress, its final name holds nothing yet.
void tst_QXBExportObject::finalNameOnlyWhenWhole()
{
    QFETCH(QString, kind);
    std::unique_ptr<QXBExportObject> job;
    QString target = m_out.path() + "/Song.mp3";
    if (kind == "merge") {
        // The merge joins two 60 s clips of the long recording into one file.
        QCaptureMediaChunk* chunk = recording(m_long, preset("wav", "wav", "PL16"), 120000000);
        chunk->setOutputVideoFormat(mp3());
        QXBBaseMediaEditInfo clip;
        clip.setStartTime(0);
        clip.setDuration(60000000);
        clip.setFilePath(m_long);
        clip.setMediaSetting(chunk->mediaSetting());
        job = std::make_unique<QXBExportObject>(QList<QXBBaseMediaEditInfo>{clip, clip});
        target = m_out.path() + "/Merged audio.mp3";
    } else {
        QCaptureMediaChunk* chunk = kind == "copy"
            ? recording(m_mp3, mp3(), 5000000)
            : recording(m_long, preset("wav", "wav", "PL16"), 120000000, {{0, 120000000}});
        chunk->setOutputVideoFormat(mp3());
        chunk->SetTitle("Song");
        job = std::make_unique<QXBExportObject>(chunk);
    }
    job->setExportFormat(mp3());
    // Atomic because the lambda runs on whichever thread emits progress.
    std::atomic<int> reports{0};
    std::atomic<int> early{0};
    // A copy reports from its own thread, once per block: seen there, as it happens.
    connect(job.get(), &QXBExportObject::emitProgress, job.get(), [&](int progress) {
        // The final 10000 report may come once the file is in place, so it is not counted.
        if (progress >= 10000)
            return;
        ++reports;
        // Any moment at which the final name exists before the last report means a partial file
        // was visible under that name.
        if (QFileInfo::exists(target))
            ++early;
    }, Qt::DirectConnection);
    Outcome outcome(*job);
    QVERIFY(job->startExprot());
    QVERIFY(outcome.waitForEnd());
    QCOMPARE(outcome.last(), 7);
    // The merger reports only when it is polled; the others report from their start on.
    if (kind != "merge")
        QVERIFY(reports > 0);
    QCOMPARE(early.load(), 0);
    // The temporary file went with the rename.
    QCOMPARE(filesIn(m_out.path()), QStringList{target});
    QCOMPARE(int(outcome.records.size()), 1);
    QCOMPARE(outcome.records.front()->filePath, target);
}

void tst_QXBExportObject::progressFormula_data()
{
    QTest::addColumn<int>("clips");
    QTest::addColumn<uint>("progress");
    QTest::addColumn<int>("overall");
    // Every clip handed out: the last clip is the one under way.
    QTest::newRow("last of three, half") << 3 << 5000u << 8332;
    QTest::newRow("last of three, done") << 3 << 10000u << 9999;
    // Two clips with the last just begun: the first clip counts whole, so half of 10000.
    QTest::newRow("last of two, start") << 2 << 0u << 5000;
    QTest::newRow("only clip, quarter") << 1 << 2500u << 2500;
}

void tst_QXBExportObject::progressFormula()
{
    QFETCH(int, clips);
    QFETCH(uint, progress);
    QFETCH(int, overall);
    QList<QXBBaseMediaEditInfo> list;
    // Default clips are enough: only their number enters the progress value.
    for (int i = 0; i < clips; ++i)
        list << QXBBaseMediaEditInfo();
    QXBExportObject job(list);
    QSignalSpy spy(&job, &QXBExportObject::emitProgress);
    // Called directly without starting the job, so the signal is emitted in this thread and the
    // spy has it at once.
    job.mergeProgress(progress);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.first().at(0).toInt(), overall);
}

QTEST_MAIN(tst_QXBExportObject)
#include "tst_QXBExportObject.moc"
