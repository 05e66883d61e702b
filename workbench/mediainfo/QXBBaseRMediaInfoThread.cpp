/*
 * Reads media information for every file of a job on a thread of its own. run walks the job's file
 * names; readFile opens one analyzer per path and passes programs or disc titles to readProgram.
 * readProgram builds a chunk, adds source info, a cover and media info, then emits it or deletes
 * it. Progress runs from 0 to 10000 across the job, and each file owns an equal slice. readResult
 * is 2 during a run, then 0 if every file read or 1 if any failed. stopRead sets isStop,
 * interrupts the current analyzer under a lock, then waits for run to return.
 */
#include "workbench/mediainfo/QXBBaseRMediaInfoThread.h"

#include "foundation/paths/QRNProjectPath.h"
#include "media/analysis/QVEBaseMediaAnalyzer.h"
#include "media/analysis/QXBSrcVideoInfo.h"
#include "media/lists/QXBBaseMediaChunk.h"
#include "media/records/QBaseVEMediaInfo.h"
#include "workbench/mediainfo/QBaseReadInfoControl.h"

#include <QFileInfo>
#include <QImage>
#include <QStorageInfo>

namespace {
// Progress units for a whole job: with 3 files each slice is 10000 / 3 = 3333, starting at 0, 3333
// and 6666.
const int kFullProgress = 10000;
}

QXBBaseRMediaInfoThread::QXBBaseRMediaInfoThread(QBaseReadInfoControl *control, QObject *parent)
    : QThread(parent), readInfoControl(control)
{
    // Lets chunk pointers travel through queued connections to receivers on other threads.
    qRegisterMetaType<QXBBaseMediaChunk *>("QXBBaseMediaChunk*");
    if (readInfoControl) {
        readInfoControl->addReferenceCount();
        readInfoControl->readThread = this;
    }
}

// Stops and waits first, so run no longer uses the job when its reference is released.
QXBBaseRMediaInfoThread::~QXBBaseRMediaInfoThread()
{
    stopRead();
    if (readInfoControl) {
        readInfoControl->readThread = nullptr;
        readInfoControl->release();
    }
}

// The new reference is taken before the old one is released. Passing the control that is already
// attached, with a count of one, therefore goes 1, 2, 1 instead of deleting it.
void QXBBaseRMediaInfoThread::setReadInfoControl(QBaseReadInfoControl *control)
{
    if (control)
        control->addReferenceCount();
    if (readInfoControl) {
        readInfoControl->readThread = nullptr;
        readInfoControl->release();
    }
    readInfoControl = control;
    if (readInfoControl)
        readInfoControl->readThread = this;
}

int QXBBaseRMediaInfoThread::getReadResult() const
{
    return readResult.load();
}

// Any earlier run is stopped and awaited first. Without a job nothing starts and the result is
// false.
bool QXBBaseRMediaInfoThread::startRead()
{
    stopRead();
    if (!readInfoControl)
        return false;
    isStop = false;
    readInfoControl->failFileList.clear();
    start(QThread::InheritPriority);
    return true;
}

// Does nothing when no run is active; otherwise it blocks until run returns.
void QXBBaseRMediaInfoThread::stopRead()
{
    if (!isRunning())
        return;
    isStop = true;
    // Only this reader's own open or read is cut short: a library-wide interrupt would also
    // fail every export and player opening in the process at the same moment.
    {
        QMutexLocker lock(&m_analyzerLock);
        if (m_currentAnalyzer)
            m_currentAnalyzer->interrupt();
    }
    wait();
}

// Uses the lock that stopRead holds while it interrupts. readFile clears the pointer through here
// before deleting the analyzer, so stopRead never reaches a deleted analyzer.
void QXBBaseRMediaInfoThread::setCurrentAnalyzer(QVEBaseMediaAnalyzer *analyzer)
{
    QMutexLocker lock(&m_analyzerLock);
    m_currentAnalyzer = analyzer;
    // A stop that came between the last check and now still reaches this analyzer.
    if (analyzer && isStop)
        analyzer->interrupt();
}

bool QXBBaseRMediaInfoThread::isSupportFmt(const QString &suffix)
{
    if (!readInfoControl)
        return false;
    // Any nonzero flag set accepts every suffix; the custom set decides only when the flags are
    // zero.
    if (readInfoControl->supportFormat() != 0)
        return true;
    return readInfoControl->customFilterSet().contains(suffix);
}

// Disc flags play no part here; readFile checks them and turns checkFormat off for discs. For
// example, with SF_Audio | SF_DVD an audio-only mp3 passes and a video mp4 fails.
bool QXBBaseRMediaInfoThread::isSupportFmt(const QXBSrcVideoInfo &info)
{
    const quint32 flags = quint32(readInfoControl->supportFormat());
    if (flags == 0 || (flags & 0xFF) == 0xFF)
        return true;
    const bool image = readInfoControl->imageFormatSet.contains(info.m_formatName.toLower());
    return (info.m_hasAudio && !info.m_hasVideo && (flags & QBaseReadInfoControl::SF_Audio))
        || ((flags & QBaseReadInfoControl::SF_Video) && info.m_hasVideo && !image)
        || ((flags & QBaseReadInfoControl::SF_Image) && image);
}

QVEBaseMediaAnalyzer *QXBBaseRMediaInfoThread::createAnalyzer(const QString &path)
{
    // A new analyzer for each file; readFile owns it and deletes it.
    return new QVEBaseMediaAnalyzer(path, nullptr);
}

void QXBBaseRMediaInfoThread::run()
{
    emit emitStartRead();
    readResult = 2;
    bool failed = false;
    const QStringList names = readInfoControl->readFileNames();
    const int n = names.size();
    // An empty list ends with result 0 and no progress or index signals.
    if (n <= 0) {
        readResult = 0;
    } else {
        for (int i = 0; i < n && !isStop; ++i) {
            // Reset for every file, because a disc turns the kind check off for its own titles
            // only.
            checkFormat = true;
            QString path = names.at(i);
            QRNProjectPath::formatPath(path);
            const QFileInfo info(path);
            isFile = info.isFile();
            QString name = info.completeBaseName();
            // A volume root has no base name, so the volume's name is used instead, and "Unknown"
            // if that is empty too.
            if (name.isEmpty())
                name = QStorageInfo(path).name();
            if (name.isEmpty())
                name = tr("Unknown");
            // The index is 1-based.
            emit emitCurrentReadIndex(i + 1, name);
            readFile(path, failed, kFullProgress / n, i * kFullProgress / n);
        }
        readResult = failed ? 1 : 0;
    }
    isStop = true;
    emit emitReadFinish();
}

void QXBBaseRMediaInfoThread::failFile(const QString &path, bool &failed)
{
    failed = true;
    readInfoControl->failFileList.append(path);
}

// The lambda gives every early return a path to the cleanup below, which clears the current
// analyzer before deleting it.
void QXBBaseRMediaInfoThread::readFile(const QString &path, bool &failed, int span, int base)
{
    QVEBaseMediaAnalyzer *analyzer = createAnalyzer(path);
    setCurrentAnalyzer(analyzer);
    [&] {
        // A DRM-protected file fails at once, and progress jumps to the end of its slice.
        if (analyzer->isAppleDrmFile(-1) || analyzer->isAudibleDrmFile(-1)) {
            failFile(path, failed);
            emit emitReadProgress(base + span);
            return;
        }
        const int count = analyzer->getProgrCount();
        // A stop during counting marks the run failed without listing the path.
        if (isStop) {
            failed = true;
            return;
        }
        if (count <= 0) {
            failFile(path, failed);
            emit emitReadProgress(base + span);
            return;
        }
        // A disc needs SF_CD or SF_DVD, depending on its type; once accepted, its titles skip the
        // per-title kind check.
        const bool disc = analyzer->IsDVDFile();
        if (disc) {
            const auto needed = analyzer->IsCDFileType() ? QBaseReadInfoControl::SF_CD : QBaseReadInfoControl::SF_DVD;
            if (!(readInfoControl->supportFormat() & needed)) {
                failFile(path, failed);
                emit emitReadProgress(base + span);
                return;
            }
            checkFormat = false;
        }
        const bool mainTitleOnly = disc && readInfoControl->dvdFilterTable().mainTitleOnly;
        bool anyRow = false;
        int mainTitle = 0;
        quint64 longest = 0;
        for (int j = 0; j < count && !isStop; ++j) {
            // Progress inside the slice: with a span of 3333 and 4 programs, the first step
            // reports base + 833.
            emit emitReadProgress(base + span * (j + 1) / count);
            // In main-title mode this loop only measures durations. A tie keeps the earlier title,
            // and if every duration is 0, title 0 is read.
            if (mainTitleOnly) {
                const quint64 duration = getVideoDurationOf(j, analyzer);
                if (duration > longest) {
                    longest = duration;
                    mainTitle = j;
                }
            } else if (!disc || !filter(analyzer, j)) {
                // readProgram comes before the ||, so it still runs for every program after one
                // succeeds.
                anyRow = readProgram(analyzer, j) || anyRow;
            }
        }
        // If a stop comes during the loop, nothing is read and the file is listed as failed.
        if (mainTitleOnly && !isStop)
            anyRow = readProgram(analyzer, mainTitle);
        if (!anyRow)
            failFile(path, failed);
    }();
    setCurrentAnalyzer(nullptr);
    delete analyzer;
}

// Returns true when the chunk is emitted, skipped as a hidden HEIC picture, or dropped because of
// a stop. Every other path deletes the chunk and returns false. Once emitted, the reader no longer
// touches the chunk.
bool QXBBaseRMediaInfoThread::readProgram(QVEBaseMediaAnalyzer *analyzer, int program)
{
    QXBBaseMediaChunk *chunk = nullptr;
    if (readInfoControl->createChunkCallBack) {
        chunk = readInfoControl->createChunkCallBack();
        if (!chunk)
            return false;
    } else {
        chunk = new QXBBaseMediaChunk;
    }
    chunk->setOutputVideoFormat(readInfoControl->outFormatInfo());
    if (!readVideoSrcInfo(analyzer, chunk, program)) {
        delete chunk;
        return false;
    }
    const QXBSrcVideoInfo source = chunk->getSrcVideoInfo();
    if (source.m_formatName == QLatin1String("HEIC") && readInfoControl->isFilterHeicNotDisplayProgr()
        && analyzer->getVideoInfo() && !isDisplayToUser(analyzer->getVideoInfo(), program)) {
        // A hidden, thumbnail or auxiliary picture: skipped, and the file does not fail for it.
        delete chunk;
        return true;
    }
    if (!readVideoMediaInfo(analyzer, chunk, program)) {
        delete chunk;
        return false;
    }
    if (readInfoControl->customCheckChunkCallBack && !readInfoControl->customCheckChunkCallBack(chunk)) {
        delete chunk;
        return false;
    }
    // A chunk finished after a stop is dropped unemitted, but the file is not failed for it.
    if (isStop) {
        delete chunk;
        return true;
    }
    emit emitMediaChunk(chunk);
    return true;
}

bool QXBBaseRMediaInfoThread::readVideoSrcInfo(QVEBaseMediaAnalyzer *analyzer, QXBBaseMediaChunk *chunk, int program)
{
    QXBSrcVideoInfo info;
    // Fails when the analyzer cannot describe the program or it has neither video nor audio.
    if (!analyzer->getSrcVideoInfo(info, program) || (!info.m_hasVideo && !info.m_hasAudio))
        return false;
    if (checkFormat && !isSupportFmt(info))
        return false;

    // The picture's shape as displayed, widened or heightened to the display aspect.
    QSize picture(0, 0);
    // For example, 720x480 stored with a 16:9 display: 480*16 = 7680 > 720*9 = 6480, so the width
    // becomes 480*16/9 = 853, rounded up to even, 854. With 4:3: 1920 ≤ 2160, so the height
    // becomes 720*3/4 = 540.
    if (info.m_displayWidth != 0 && info.m_displayHeight != 0) {
        const quint64 w = info.m_width, h = info.m_height;
        const quint64 dw = quint64(info.m_displayWidth), dh = quint64(info.m_displayHeight);
        const auto even = [](quint64 x) { return (x + 1) & ~quint64(1); };
        if (h * dw > w * dh)
            picture = QSize(int(even(h * dw / dh)), int(h));
        else
            picture = QSize(int(w), int(even(w * dh / dw)));
    }
    const QSize cover = picture.scaled(readInfoControl->coverSize(), Qt::KeepAspectRatio);

    auto *image = new QImage;
    analyzer->getMediaCoverImage(*image, cover.width(), cover.height(), program);
    // The default image is used only when the analyzer gives no cover; a failed load leaves the
    // cover null.
    if (image->isNull() && !readInfoControl->defaultImage().isEmpty())
        image->load(readInfoControl->defaultImage());
    // An embedded picture comes at its own size; the list shows every cover in the same box.
    const QSize box = readInfoControl->coverSize();
    // Covers are only ever shrunk, never enlarged, and an invalid box leaves them untouched.
    if (!image->isNull() && box.isValid() && (image->width() > box.width() || image->height() > box.height()))
        *image = image->scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    chunk->setCoverImage(image);
    chunk->setSrcVideoInfo(info);
    return true;
}

bool QXBBaseRMediaInfoThread::readVideoMediaInfo(QVEBaseMediaAnalyzer *analyzer, QXBBaseMediaChunk *chunk, int program)
{
    QBaseVEMediaInfo info;
    info.m_programIndex = program;
    if (!analyzer->getVEMediaInfo(info, program))
        return false;
    chunk->setVideoMediaInfo(info);
    // The same info is stored as current and default, so a new chunk starts unedited.
    chunk->setDefaultVideoMediaInfo(info);
    return true;
}

// True means the disc title is dropped: it lacks video or audio when both are required, or, with a
// limit of 3 seconds, it lasts under 3000000.
bool QXBBaseRMediaInfoThread::filter(QVEBaseMediaAnalyzer *analyzer, int program)
{
    if (!analyzer)
        return false;
    QXBSrcVideoInfo info;
    analyzer->getSrcVideoInfo(info, program);
    const DVDFilterTable table = readInfoControl->dvdFilterTable();
    if (table.needVideoAndAudio && (!info.m_hasAudio || !info.m_hasVideo))
        return true;
    if (table.filterShortTitle && quint64(info.m_duration) < quint64(table.minTitleSeconds) * 1000000u)
        return true;
    return false;
}

// 0 on failure, so such a title becomes the main title only when no title is longer.
quint64 QXBBaseRMediaInfoThread::getVideoDurationOf(int program, QVEBaseMediaAnalyzer *analyzer)
{
    QXBSrcVideoInfo info;
    if (!analyzer || !analyzer->getSrcVideoInfo(info, program))
        return 0;
    return quint64(info.m_duration);
}

bool QXBBaseRMediaInfoThread::isDisplayToUser(CodecInfo info, int program)
{
    // A missing codec info or a failed program selection counts as not shown, and the HEIC picture
    // is skipped.
    if (!info || !Info_SelectProgram(info, program))
        return false;
    for (const char *key : {"heic_hidden", "heic_thumbnail", "heic_auxiliary"})
        if (Info_GetMetadata(info, key))
            return false;
    return true;
}
