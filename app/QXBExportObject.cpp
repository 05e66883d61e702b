/*
 * Runs one export job: either a captured recording held in a QCaptureMediaChunk, or a set of clips
 * merged into one file. A recording whose media needs no change for the export format is copied in
 * run() on the worker thread. Otherwise each clip gets a converter, and each one starts as
 * convertState reports the previous one done. A merge feeds each clip as a task to one
 * QRNMergeConverter through StartMerge and mergeState. Each output is written under a SaveJournal
 * temporary name, committed only when whole and then recorded in history; failures and stops
 * abandon it.
 */
#include "app/QXBExportObject.h"

#include "app/SaveJournal.h"
#include "capture/records/QCaptureMediaChunk.h"
#include "capture/utils/QACUtils.h"
#include "foundation/log/MMLog.h"
#include "foundation/paths/QRNProjectPath.h"
#include "foundation/platform/MD5.h"
#include "foundation/platform/RnMacosInterface.h"
#include "foundation/settings/QProjectSetting.h"
#include "media/analysis/QRNMediaInterface.h"
#include "media/convert/QBaseConverterInfo.h"
#include "media/convert/QRNConverter.h"
#include "media/convert/QRNMergeConverter.h"
#include "media/convert/QXBConvertController.h"
#include "media/setting/QBaseVEMediaSetting.h"
#include "platform/codec/Codrava.h"
#include "tags/AudioTagFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMutexLocker>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

namespace {

constexpr int kFailed = QCaptureMediaChunk::ExportFailed;
constexpr int kExported = QCaptureMediaChunk::Exported;
constexpr int kStopped = QCaptureMediaChunk::ExportStopped;
constexpr int kTitleLimit = 120; // characters; leaves room for "(n).suffix" within a name

// Uses the current project's export path. When there is no current setting or the path is empty,
// it uses the document path with /Converted appended. Separators become '/' so that later joins
// with '/' and isInsideFolder comparisons agree.
QString exportFolder()
{
    QProjectSetting* s = QProjectSetting::current();
    QString folder = s ? s->s_default_export_path : QString();
    if (folder.isEmpty())
        folder = QRNProjectPath::getDocumentPath(QString(), QString()) + QStringLiteral("/Converted");
    return QDir::fromNativeSeparators(folder);
}

// Makes the folder with its parents; on failure `reason` is the file system's own word for it.
bool makeFolder(const QString& folder, QString* reason)
{
    std::error_code error;
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error);
    // An error is tolerated when the folder exists anyway, so only a folder that is still missing
    // counts as a failure.
    if (error && !QFileInfo(folder).isDir()) {
        *reason = QString::fromLocal8Bit(error.message().c_str());
        return false;
    }
    return true;
}

// An empty result, for no setting or a setting that gives no output format, makes InitMerge try
// the next clip.
QString suffixOf(QBaseVEMediaSetting* setting)
{
    QXBFormatInfo format;
    if (!setting || !setting->getOutputVideoFormat(format))
        return QString();
    return setting->outFileSuffix();
}

} // namespace

QXBExportObject::QXBExportObject(QCaptureMediaChunk* chunk, QObject* parent)
    : QThread(parent)
    , m_chunk(chunk)
{
    Sonavex::HistoryInfo::registerMetaType();
}

QXBExportObject::QXBExportObject(const QList<QXBBaseMediaEditInfo>& clips, QObject* parent)
    : QThread(parent)
    , m_chunk(nullptr)
    , m_mergeClips(clips)
{
    Sonavex::HistoryInfo::registerMetaType();
}

QXBExportObject::~QXBExportObject()
{
    // run() checks m_stopped between 16384-byte blocks, so wait() returns after at most one more
    // block; only then are converters stopped and deleted.
    m_stopped = true;
    wait();
    for (QRNConverter* converter : qAsConst(m_converters))
        converter->stopConvert(true);
    if (m_merger) {
        m_merger->stopConvert(true);
        delete m_merger;
    }
    qDeleteAll(m_converters);
    clearPending();
    // A conversion or merge cut short by the job's end never reports its stop.
    if (!m_ended) {
        SaveJournal::abandon(m_currentTarget);
        SaveJournal::abandon(m_mergeTemporary);
    }
}

void QXBExportObject::setExportFormat(const QXBFormatInfo& format) { m_exportFormat = format; }
QXBFormatInfo QXBExportObject::getExportFormat() const { return m_exportFormat; }
void QXBExportObject::setLossless(bool lossless) { m_lossless = lossless; }
void QXBExportObject::setAppInfo(const QAppItem& app) { m_appInfo = app; }
void QXBExportObject::setAudioTagInfo(const QXBAudioTagInfo& tags) { m_tagInfo = tags; }
void QXBExportObject::setOutputName(const QString& name) { m_outputName = name; }
void QXBExportObject::setIncomplete(bool incomplete) { m_incomplete = incomplete; }
QCaptureMediaChunk* QXBExportObject::mediaChunk() const { return m_chunk; }
QStringList QXBExportObject::getSuccessList() const { return m_writtenFiles.values(); }
QStringList QXBExportObject::getFailedList() const { return m_failedFiles.values(); }
QString QXBExportObject::failureReason() const { return m_failureReason; }

// Control characters, DEL and each of the nine characters in refused become '_'. The result is
// trimmed, leading dots are dropped (which also rules out '.' and '..') and the length is cut to
// kTitleLimit. For example '  ..a/b?  ' becomes 'a_b_'. A blank or all-dot title comes back empty,
// and callers replace it with a default name.
QString QXBExportObject::safeFileTitle(const QString& title)
{
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    QString out;
    out.reserve(title.size());
    for (const QChar c : title)
        out += (c.unicode() < 0x20 || c.unicode() == 0x7f || refused.contains(c)) ? QChar('_') : c;
    out = out.trimmed();
    while (out.startsWith('.'))
        out.remove(0, 1);
    out = out.trimmed();
    if (out.size() > kTitleLimit) {
        int cut = kTitleLimit;
        // When the 120th UTF-16 unit is a high surrogate, cutting after it would leave half a
        // character, so the cut moves back to 119 units.
        if (out.at(cut - 1).isHighSurrogate())
            --cut;
        out = out.left(cut).trimmed();
    }
    return out;
}

// An absolute path is taken as it is, and cleanPath folds '..' away before the prefix test. With
// folder /out, 'a.mp3' passes, '../b' resolves to /b and fails, and a path naming /out itself
// fails the length test.
bool QXBExportObject::isInsideFolder(const QString& path, const QString& folder)
{
    const QString base = QDir::cleanPath(QDir(folder).absolutePath());
    const QString full = QDir::cleanPath(QDir(folder).absoluteFilePath(path));
    return full.startsWith(base + '/') && full.size() > base.size() + 1;
}

bool QXBExportObject::startExprot()
{
    stopExprot();
    m_writtenFiles.clear();
    m_failedFiles.clear();
    m_failureReason.clear();
    m_stopped = false;
    m_ended = false;
    m_currentTarget.clear();
    if (!m_chunk) {
        if (m_mergeClips.isEmpty())
            return false;
        InitMerge();
        return true;
    }
    setChunkState(QCaptureMediaChunk::Exporting);
    emit emitChunkState(QCaptureMediaChunk::Exporting);
    QList<QXBBaseMediaEditInfo*>* clips = m_chunk->mediaInfoList();
    // A chunk without clips gets one spanning the whole recording, its duration clamped at zero.
    // The clip is appended to the chunk's own list so that clipCount and InitConverter see it.
    if (clips->isEmpty()) {
        auto* whole = new QXBBaseMediaEditInfo;
        whole->setStartTime(0);
        whole->setDuration(quint64(qMax<qint64>(0, m_chunk->getSrcVideoInfo().m_duration)));
        clips->append(whole);
    }
    InitConverter();
    return true;
}

void QXBExportObject::stopExprot()
{
    {
        QMutexLocker lock(&m_stopLock);
        m_stopped = true;
    }
    wait();
    for (QRNConverter* converter : qAsConst(m_converters))
        converter->stopConvert(true);
    if (m_merger)
        m_merger->stopConvert(true);
}

void QXBExportObject::clearPending()
{
    for (QXBConvertController* controller : qAsConst(m_pending))
        controller->release();
    m_pending.clear();
}

void QXBExportObject::setChunkState(int state)
{
    if (m_chunk)
        m_chunk->setState(QCaptureMediaChunk::CaptureState(state));
}

// m_ended makes repeat calls do nothing, so late signals or a second failure cannot change the
// reported state. progressFirst only orders the full-progress signal against the state signal;
// run() passes false so the state comes first.
void QXBExportObject::finish(int state, bool progressFirst)
{
    if (m_ended)
        return;
    m_ended = true;
    setChunkState(state);
    if (progressFirst)
        emit emitProgress(10000);
    emit emitChunkState(state);
    if (!progressFirst)
        emit emitProgress(10000);
}

// Once finish has run the reason no longer changes, so the first failure's reason is the one
// reported.
void QXBExportObject::fail(const QString& reason)
{
    if (!m_ended)
        m_failureReason = reason;
    finish(kFailed);
}

// Opens a journal entry for target and returns the temporary path to write instead. On failure it
// marks target failed, records the reason and returns an empty string, on which each caller ends
// the job as failed.
QString QXBExportObject::beginSave(const QString& target)
{
    SaveJournal::Entry entry;
    entry.target = target;
    entry.title = m_tagInfo.m_title;
    entry.artist = m_tagInfo.m_artist;
    entry.album = m_tagInfo.m_album;
    entry.category = m_appInfo.appName();
    entry.data = m_appInfo.iconPath();
    QString why;
    if (!SaveJournal::begin(entry, &why)) {
        MMLog("[Export] cannot start writing %s", target.toUtf8().constData());
        m_failedFiles.insert(target);
        if (!m_ended)
            m_failureReason = tr("The file cannot be written: %1").arg(why);
        return QString();
    }
    return entry.temporary;
}

// The duration becomes 0 when the clip reaches the end of a recording of known length. With a
// length of 60000, a clip from 50000 lasting 10000 gets 0, and a clip from 0 lasting 30000 keeps
// 30000. A length of 0 always keeps the clip's own duration.
void QXBExportObject::setRange(QBaseConverterInfo* info, const QXBBaseMediaEditInfo& clip, qint64 recordingLength)
{
    const qint64 start = qint64(clip.startTime());
    const qint64 end = start + qint64(clip.duration());
    info->m_trimTime.m_startTime = start;
    info->m_trimTime.m_endTime = end;
    info->m_trimTime.m_duration = recordingLength > 0 && end >= recordingLength ? 0 : qint64(clip.duration());
}

int QXBExportObject::clipCount() const
{
    return m_chunk ? m_chunk->mediaInfoList()->size() : m_mergeClips.size();
}

// Builds the work for a recording: the output folder, then either the copy path through run() or
// one converter and one queued controller per clip.
void QXBExportObject::InitConverter()
{
    qDeleteAll(m_converters);
    m_converters.clear();
    clearPending();

    const QString outputFolder = exportFolder();
    QString folder = outputFolder;
    QString title = safeFileTitle(QString::fromStdString(m_chunk->GetTitle()));
    if (title.isEmpty())
        title = QStringLiteral("Captured audio");
    const QList<QXBBaseMediaEditInfo*> clips = *m_chunk->mediaInfoList();
    // Several clips go into a subfolder named after the title and passed through getValidDirName;
    // the folder is created with its parents.
    if (clips.size() > 1)
        folder = QACUtils::getValidDirName(folder + '/' + title);
    QString why;
    if (!makeFolder(folder, &why)) {
        MMLog("[Export] cannot create %s: %s", folder.toUtf8().constData(), why.toUtf8().constData());
        fail(tr("The folder %1 cannot be created: %2").arg(QDir::toNativeSeparators(folder), why));
        return;
    }
    folder += '/';
    m_chunk->setOutPath(folder);
    const QString suffix = m_chunk->mediaSetting() ? m_chunk->mediaSetting()->outFileSuffix() : QString();

    if (!m_chunk->mediaHaveChange(m_exportFormat)) {
        // Only the final name is set here; run() writes the file under the temporary name from
        // beginSave.
        m_copyTarget = QACUtils::getValidFileName(folder + title + '.' + suffix);
        if (!isInsideFolder(m_copyTarget, outputFolder)) {
            fail(tr("The name does not make a file inside the output folder."));
            return;
        }
        m_copyTemporary = beginSave(m_copyTarget);
        if (m_copyTemporary.isEmpty()) {
            finish(kFailed);
            return;
        }
        start(QThread::InheritPriority);
        return;
    }

    for (int i = 0; i < clips.size(); ++i) {
        auto* converter = new QRNConverter;
        converter->setEnsureSuccess(true);
        m_converters.append(converter);
        connect(converter, &QRNConverter::emitConvertState, this, &QXBExportObject::convertState);
        connect(converter, &QRNConverter::emitConvertProgress, this, &QXBExportObject::progressChange);

        auto* controller = new QXBConvertController;
        controller->setVEMediaSetting(m_chunk->mediaSetting());
        controller->setVEAudioTagInfo(m_tagInfo);
        // One clip keeps the plain title. Several clips are numbered from 1 inside the subfolder,
        // so title Song with suffix mp3 gives Song(1).mp3, Song(2).mp3 and so on.
        const QString target = clips.size() == 1
            ? QACUtils::getValidFileName(folder + title + '.' + suffix)
            : QStringLiteral("%1%2(%3).%4").arg(folder, title).arg(i + 1).arg(suffix);
        QBaseConverterInfo* info = controller->converterInfo();
        info->m_destPath = target;
        setRange(info, *clips.at(i), m_chunk->duration());
        info->m_lossless = m_lossless;
        m_pending.append(controller);
    }
    // Only the first name is checked: the others share its folder and title and differ only by the
    // number.
    if (!isInsideFolder(m_pending.first()->converterInfo()->m_destPath, outputFolder)) {
        fail(tr("The name does not make a file inside the output folder."));
        return;
    }
    StartConverter();
}

// Starts the next clip with the first converter whose convertState is 0. Finished converters are
// removed in convertState, so each call moves one clip on. When no such converter is left, all
// clips are done and the job finishes as exported.
void QXBExportObject::StartConverter()
{
    // Cleared first, so that if the job ends before a new target is set, the destructor does not
    // abandon the entry of a clip already committed.
    m_currentTarget.clear();
    for (QRNConverter* converter : qAsConst(m_converters)) {
        if (converter->convertState() != 0)
            continue;
        if (m_pending.isEmpty()) {
            fail(tr("The conversion could not start."));
            return;
        }
        QXBConvertController* controller = m_pending.takeFirst();
        m_currentFinal = controller->converterInfo()->m_destPath;
        m_currentTarget = beginSave(m_currentFinal);
        if (m_currentTarget.isEmpty()) {
            controller->release();
            finish(kFailed);
            return;
        }
        // The converter writes to the temporary name, while m_currentFinal keeps the name to
        // commit to.
        controller->converterInfo()->m_destPath = m_currentTarget;
        const bool started = converter->startConvert(controller);
        controller->release();
        if (!started) {
            // A converter that refused to start reports nothing more: waiting would never end.
            MMLog("[Export] converter refused %s", m_currentFinal.toUtf8().constData());
            m_failedFiles.insert(m_currentFinal);
            SaveJournal::abandon(m_currentTarget);
            fail(tr("The conversion could not start."));
        }
        return;
    }
    finish(kExported);
}

// State 3 is handled as a stop, 6 as a failure and 4 as a finished clip; other states are ignored.
// Signals arriving after finish are dropped through m_ended.
void QXBExportObject::convertState(int state)
{
    if (m_ended)
        return;
    auto* converter = qobject_cast<QRNConverter*>(sender());
    switch (state) {
    case 3:
        SaveJournal::abandon(m_currentTarget);
        finish(kStopped);
        break;
    case 6: {
        m_failedFiles.insert(m_currentFinal);
        SaveJournal::abandon(m_currentTarget);
        const QString why = converter ? converter->errorText() : QString();
        fail(why.isEmpty() ? tr("The conversion failed.") : tr("The conversion failed: %1").arg(why));
        break;
    }
    case 4: {
        QString target = m_currentFinal;
        QString why;
        // commit gets the final name by pointer; the written list and the history record use the
        // value it holds afterwards.
        if (!SaveJournal::commit(m_currentTarget, &target, &why)) {
            m_failedFiles.insert(target);
            SaveJournal::abandon(m_currentTarget);
            fail(tr("The file cannot be written: %1").arg(why));
            break;
        }
        createHistoryInfo(target);
        SaveJournal::finish(m_currentTarget);
        // deleteLater, not delete: the converter is the sender and is still inside its own signal.
        if (converter && m_converters.removeOne(converter))
            converter->deleteLater();
        m_writtenFiles.insert(target);
        StartConverter();
        break;
    }
    default:
        break;
    }
}

// Each clip owns an equal share of 10000, and clips already done are counted from what is left in
// m_pending. With 3 clips the step is 3333. During the second clip m_pending holds 1, so progress
// 5000 maps to 3333 × (0.5 + 1) = 4999.
void QXBExportObject::progressChange(uint progress)
{
    const int n = clipCount();
    if (n <= 0)
        return;
    const int step = int(10000.0 / n);
    emit emitProgress(int(step * (progress / 10000.0 + (n - m_pending.size() - 1))));
}

void QXBExportObject::mergeProgress(uint progress) { progressChange(progress); }

void QXBExportObject::stopCoverter()
{
    for (QRNConverter* converter : qAsConst(m_converters))
        converter->stopConvert(true);
}

void QXBExportObject::stopMerge()
{
    if (m_merger)
        m_merger->stopConvert(true);
}

// Copies the recording to the temporary name in blocks of 16384 bytes, checking m_stopped between
// blocks, then tags, commits and records the copy.
void QXBExportObject::run()
{
    QFile source(QString::fromStdString(m_chunk->getLocation()));
    QFile target(m_copyTemporary);
    bool failed = true;
    if (source.open(QIODevice::ReadOnly) && target.open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        const qint64 size = source.size();
        std::unique_ptr<char[]> buffer(new char[16384]);
        qint64 copied = 0;
        bool broken = false;
        while (!source.atEnd() && !m_stopped) {
            const qint64 got = source.read(buffer.get(), 16384);
            if (got <= 0) {
                broken = got < 0;
                break;
            }
            // Capped at the size read at the start, so progress cannot pass 10000 if the recording
            // grows; 16384 of 40000 bytes gives 4096.
            copied = qMin(copied + got, size);
            emit emitProgress(size > 0 ? int(double(copied) / double(size) * 10000.0) : 10000);
            if (target.write(buffer.get(), got) != got) {
                broken = true;
                break;
            }
        }
        // Only a copy that has every byte of the source counts as complete.
        failed = broken || copied != size || !target.flush();
    }
    // Closing clears the error: read it first.
    const QFile& faulty = target.error() != QFileDevice::NoError ? target : source;
    // When neither file reports an error, as for a copy that came up short, a fixed reason is
    // used.
    const QString error = faulty.error() != QFileDevice::NoError ? faulty.errorString() : tr("the recording ended early");
    if (source.isOpen())
        source.close();
    if (target.isOpen())
        target.close();

    // The copy is tagged under its temporary name: the final name only ever shows a whole file.
    int state = kExported;
    // A stop wins over a failure and sets no failure reason.
    if (m_stopped || failed) {
        state = m_stopped ? kStopped : kFailed;
        if (failed && !m_stopped) {
            MMLog("[Export] copy to %s failed: %s", m_copyTarget.toUtf8().constData(), error.toUtf8().constData());
            m_failureReason = tr("The recording could not be copied: %1").arg(error);
        }
    } else if (takesTags(m_copyTarget) && !addID3Tag(m_copyTemporary)) {
        // A copy without its tags is not what the user asked for: the recording stays to retry.
        m_failedFiles.insert(m_copyTarget);
        m_failureReason = tr("The tags could not be written.");
        state = kFailed;
    } else if (QString why; !SaveJournal::commit(m_copyTemporary, &m_copyTarget, &why)) {
        m_failedFiles.insert(m_copyTarget);
        m_failureReason = tr("The file cannot be written: %1").arg(why);
        state = kFailed;
    } else if (!createHistoryInfo(m_copyTarget)) {
        m_failureReason = tr("The saved file cannot be found.");
        state = kFailed;
    }
    if (state == kExported) {
        // The record reaches the history through the GUI thread's queue; the journal lets go
        // of the file only after it, so that a kill in between still leaves it recorded.
        const QString done = m_copyTemporary;
        // Without an application object there is no queue, so the entry is finished at once.
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [done] { SaveJournal::finish(done); }, Qt::QueuedConnection);
        else
            SaveJournal::finish(done);
    } else {
        SaveJournal::abandon(m_copyTemporary);
    }
    m_copyTemporary.clear();
    finish(state, false);
}

// Tags the file in place through a controller used only for this, with the file as its
// destination. Returns false when the file is missing or setAudioTag fails.
bool QXBExportObject::addID3Tag(const QString& path)
{
    if (!QFileInfo(path).isFile()) {
        MMLog("[Export] no file to tag at %s", path.toUtf8().constData());
        return false;
    }
    auto* controller = new QXBConvertController;
    controller->converterInfo()->m_destPath = path;
    controller->setVEAudioTagInfo(m_tagInfo);
    const bool written = controller->setAudioTag();
    controller->release();
    return written;
}

// A name that cannot be converted to a wide string, or whose format is AudioTagFormatClosed, takes
// no tags; callers then skip tagging without failing.
bool QXBExportObject::takesTags(const QString& target)
{
    const std::optional<std::wstring> wide = RnMacosInterface::ConvertCharToUtft32(target.toUtf8().constData());
    return wide && AudioTagFile::FormatOfPath(wide->c_str()) != AudioTagFormatClosed;
}

// Builds and emits the history record for a saved file, or returns null without emitting when the
// file is not there. The title falls back to the base name, so Song(2).mp3 gives Song(2). The
// creation time is milliseconds times 1000.
Sonavex::HistoryInfo* QXBExportObject::createHistoryInfo(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return nullptr;
    auto* info = new Sonavex::HistoryInfo;
    info->title = m_tagInfo.m_title.isEmpty() ? QFileInfo(path).completeBaseName() : m_tagInfo.m_title;
    info->filePath = path;
    info->album = m_tagInfo.m_album;
    info->artist = m_tagInfo.m_artist;
    info->category = m_appInfo.appName();
    info->data = m_appInfo.iconPath();
    info->createTime = quint64(QDateTime::currentMSecsSinceEpoch()) * 1000;
    info->incomplete = m_incomplete || (m_chunk && m_chunk->isIncomplete());

    const QByteArray utf8 = path.toUtf8();
    // The cover is named after the MD5 hex digest of the UTF-8 path, so one saved file always maps
    // to the same file in the Cover folder.
    const QString digest = QString::fromStdString(MD5(std::string(utf8.constData(), size_t(utf8.size()))).hexdigest());
    const QString coverFolder = QRNProjectPath::getAppDataPath(QString(), QString()) + QStringLiteral("/Cover");
    QDir().mkpath(coverFolder);
    QString coverPath = QStringLiteral("%1/%2.%3").arg(coverFolder, digest, QStringLiteral("png"));
    QRNProjectPath::formatPath(coverPath);

    QImage picture;
    // The image taken from the file is preferred; it is copied and then deleted here. The tags'
    // cover serves when the file gives none.
    if (QImage* image = QRNMediaInterface::getMediaImage(utf8.constData(), false, 0, 0, 0.3, 0)) {
        picture = *image;
        delete image;
    } else {
        m_tagInfo.getCoverToImage(picture);
    }
    // Scaled to fit 120 by 120 keeping its shape; coverPath is set only when the PNG was saved.
    if (!picture.isNull()
        && picture.scaled(120, 120, Qt::KeepAspectRatio, Qt::FastTransformation).save(coverPath, "PNG")) {
        info->coverPath = coverPath;
    }

    // The duration is read through a codec info handle and clamped at zero; when the file cannot
    // be opened it is left unset.
    CodecInfo handle = Info_Create(-1);
    if (handle) {
        if (Info_OpenFile(handle, utf8.constData())) {
            info->duration = quint64(qMax<int64_t>(0, Info_GetDuration(handle)));
            Info_Close(handle);
        }
        Info_Free(handle);
    }
    emit emitHistoryInfo(info);
    return info;
}

// Builds a merge: every clip becomes a controller aimed at one shared temporary file in the export
// folder itself, queued in m_pending for StartMerge.
void QXBExportObject::InitMerge()
{
    clearPending();
    delete m_merger;
    m_merger = nullptr;

    const QString outputFolder = exportFolder();
    // Created like a recording job's folder: a merge into a missing folder would fail to open.
    QString why;
    if (!makeFolder(outputFolder, &why)) {
        MMLog("[Export] cannot create %s: %s", outputFolder.toUtf8().constData(), why.toUtf8().constData());
        fail(tr("The folder %1 cannot be created: %2").arg(QDir::toNativeSeparators(outputFolder), why));
        return;
    }
    const QString folder = outputFolder + '/';
    QString extension;
    for (const QXBBaseMediaEditInfo& clip : qAsConst(m_mergeClips)) {
        const QString suffix = suffixOf(clip.mediaSetting());
        if (!suffix.isEmpty()) {
            extension = '.' + suffix;
            break;
        }
    }
    QString name = safeFileTitle(m_outputName);
    if (name.isEmpty())
        name = QStringLiteral("Merged audio");
    m_mergeTarget = QACUtils::getValidFileName(folder + name + extension);
    m_mergeTemporary = beginSave(m_mergeTarget);
    if (m_mergeTemporary.isEmpty()) {
        finish(kFailed);
        return;
    }
    for (const QXBBaseMediaEditInfo& clip : qAsConst(m_mergeClips)) {
        auto* controller = new QXBConvertController;
        controller->setVEAudioTagInfo(m_tagInfo);
        controller->setVEMediaSetting(clip.mediaSetting());
        QBaseConverterInfo* info = controller->converterInfo();
        info->m_destPath = m_mergeTemporary;
        QXBSrcVideoInfo source;
        // The clip's own source duration serves as the recording length, or 0 when unknown, in
        // which case setRange keeps the clip's duration.
        const qint64 recording = clip.mediaSetting() && clip.mediaSetting()->getSourceVideoFormat(source)
            ? source.m_duration
            : 0;
        setRange(info, clip, recording);
        info->m_lossless = m_lossless;
        m_pending.append(controller);
    }
    StartMerge();
}

// With the queue empty, closes, tags and commits the merged file. Otherwise adds the next queued
// controller as a task. The merger is created on the first call and started with the first
// controller, which also becomes its first task; each later task is added when mergeState sees
// state 4.
void QXBExportObject::StartMerge()
{
    m_currentTarget.clear();
    if (m_pending.isEmpty()) {
        if (m_merger && !m_merger->finishMerger()) {
            // The end of the file did not reach the disk: what is there is no whole file.
            m_writtenFiles.clear();
            m_failedFiles.insert(m_mergeTarget);
            SaveJournal::abandon(m_mergeTemporary);
            m_mergeTemporary.clear();
            fail(mergeFailure(m_merger->errorText()));
            return;
        }
        if (!m_writtenFiles.isEmpty()) {
            // The merger writes no tags: the closed file gets those its history record shows,
            // before it takes its name, as a copied recording does.
            if (takesTags(m_mergeTarget) && !addID3Tag(m_mergeTemporary)) {
                m_writtenFiles.clear();
                m_failedFiles.insert(m_mergeTarget);
                SaveJournal::abandon(m_mergeTemporary);
                m_mergeTemporary.clear();
                fail(tr("The tags could not be written."));
                return;
            }
            // Every task wrote the one merged file: it takes its name now that it is closed.
            QString why;
            if (!SaveJournal::commit(m_mergeTemporary, &m_mergeTarget, &why)) {
                m_writtenFiles.clear();
                m_failedFiles.insert(m_mergeTarget);
                SaveJournal::abandon(m_mergeTemporary);
                m_mergeTemporary.clear();
                fail(tr("The file cannot be written: %1").arg(why));
                return;
            }
            m_writtenFiles = {m_mergeTarget};
            createHistoryInfo(m_mergeTarget);
            SaveJournal::finish(m_mergeTemporary);
            m_mergeTemporary.clear();
        }
        setChunkState(kExported);
        finish(kExported);
        return;
    }
    QXBConvertController* controller = m_pending.first();
    m_currentTarget = controller->converterInfo()->m_destPath;
    bool ok = true;
    if (!m_merger) {
        m_merger = new QRNMergeConverter(this);
        m_merger->setEnsureSuccess(true);
        connect(m_merger, &QRNMergeConverter::emitConvertState, this, &QXBExportObject::mergeState);
        connect(m_merger, &QRNMergeConverter::emitConvertProgress, this, &QXBExportObject::mergeProgress);
        ok = m_merger->startConvert(controller);
    }
    if (ok && m_merger->addMergerTask(controller)) {
        m_pending.removeFirst();
        controller->release();
        return;
    }
    m_pending.removeFirst();
    controller->release();
    m_failedFiles.insert(m_mergeTarget);
    SaveJournal::abandon(m_mergeTemporary);
    m_mergeTemporary.clear();
    const QString why = m_merger->errorText();
    fail(why.isEmpty() ? tr("The merge could not start.") : tr("The merge failed: %1").arg(why));
}

QString QXBExportObject::mergeFailure(const QString& why)
{
    return why.isEmpty() ? tr("The merge failed.") : tr("The merge failed: %1").arg(why);
}

// State 4 is handled as a finished task and moves on to the next one. States 6 and 7 are failures.
// State 3 is a stop, which also empties the written list. Signals arriving after finish are
// dropped.
void QXBExportObject::mergeState(int state)
{
    if (m_ended)
        return;
    switch (state) {
    case 4:
        m_writtenFiles.insert(m_mergeTarget);
        StartMerge();
        break;
    case 6:
    case 7:
        m_failedFiles.insert(m_mergeTarget);
        SaveJournal::abandon(m_mergeTemporary);
        m_mergeTemporary.clear();
        fail(mergeFailure(m_merger ? m_merger->errorText() : QString()));
        break;
    case 3:
        m_writtenFiles.clear();
        SaveJournal::abandon(m_mergeTemporary);
        m_mergeTemporary.clear();
        finish(kStopped);
        break;
    default:
        break;
    }
}
