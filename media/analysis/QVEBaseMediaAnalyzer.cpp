/*
 * Analyses one source path with the codec library, lazily: a disc probe handle and a media handle
 * are each created on first need and kept until destruction. Most getters go through selected(),
 * which loads the media handle and then selects a program, so they read the last selected program.
 * m_handleLock guards creating, freeing and interrupting the handles, so interrupt() from another
 * thread reaches any handle that exists, and handles created afterwards start interrupted. Tag
 * texts come from library metadata and, for a few audio formats, from the tag file reader, cached
 * once.
 */
#include "media/analysis/QVEBaseMediaAnalyzer.h"

#include "foundation/paths/QRNProjectPath.h"
#include "foundation/platform/RnMacosInterface.h"
#include "media/analysis/QFormatAnalysisManager.h"
#include "media/analysis/QRNMediaInterface.h"
#include "media/analysis/QXBSrcVideoInfo.h"
#include "media/records/QBaseVEMediaInfo.h"
#include "media/records/QXBAudioTagInfo.h"
#include "tags/IAudioTagFile.h"
#include "tags/fields/LanguageTable.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <cstring>
#include <memory>

namespace {

const char kMovDemuxers[] = "mov,mp4,m4a,3gp,3g2,mj2";
constexpr uint32_t kTagDrmi = 0x696D7264; // 'drmi', first character in the lowest byte
constexpr uint32_t kTagDrms = 0x736D7264; // 'drms'

// A strcmp that accepts null: a null name equals nothing.
bool equals(const char* a, const char* b)
{
    return a && std::strcmp(a, b) == 0;
}

} // namespace

QVEBaseMediaAnalyzer::QVEBaseMediaAnalyzer(const QString& path, bool* stopFlag)
    : m_path(path), m_stopFlag(stopFlag)
{
    // Normalises the path once; every later probe and query uses that form.
    QRNProjectPath::formatPath(m_path);
}

QVEBaseMediaAnalyzer::~QVEBaseMediaAnalyzer()
{
    // The disc handle is closed before it is freed, while the media handle is only freed.
    QMutexLocker lock(&m_handleLock);
    if (m_discInfo) {
        Info_Close(m_discInfo);
        Info_Free(m_discInfo);
        m_discInfo = nullptr;
    }
    if (m_mediaInfo) {
        Info_Free(m_mediaInfo);
        m_mediaInfo = nullptr;
    }
    delete m_tagInfo;
}

void QVEBaseMediaAnalyzer::interrupt()
{
    QMutexLocker lock(&m_handleLock);
    // Remembered so that handles created later also start interrupted.
    m_interrupted = true;
    if (m_discInfo)
        Object_Interrupt(m_discInfo, 1);
    if (m_mediaInfo)
        Object_Interrupt(m_mediaInfo, 1);
}

bool QVEBaseMediaAnalyzer::checkIsDVDFile()
{
    if (m_path.isEmpty())
        return false;
    const QFileInfo file(m_path);
    // Only directories and disc-image suffixes are probed. Anything else is marked as not a disc
    // without creating a handle, so the suffix check reruns on each call.
    static const QStringList kDiscSuffixes{"iso", "img", "dvd", "nrg", "cue"};
    if (!file.isDir() && !kDiscSuffixes.contains(file.suffix().toLower())) {
        m_isDisc = false;
        return false;
    }
    // The probe runs once: once the handle exists, even if opening it failed, the first answer is
    // kept.
    if (m_discInfo)
        return m_isDisc;
    {
        // The handle is created under the lock so interrupt() can reach it; opening happens
        // outside the lock, so a long open can still be interrupted.
        QMutexLocker lock(&m_handleLock);
        m_discInfo = Info_Create(-1);
        if (m_discInfo && m_interrupted)
            Object_Interrupt(m_discInfo, 1);
    }
    qDebug("-------Info_OpenDVDChecked------->");
    m_isDisc = m_discInfo && Info_OpenDVDChecked(m_discInfo, m_path.toUtf8().constData()) != 0;
    if (m_isDisc) {
        m_discKind = charToQString(Info_GetFormatName(m_discInfo));
        // The scramble flag is read as a number and is left unchanged when the metadata is absent.
        if (const void* scramble = Info_GetMetadata(m_discInfo, "dvd_scramble"))
            m_discScrambled = QByteArray(static_cast<const char*>(scramble)).toInt();
    }
    qDebug("-------Info_OpenDVDChecked---2---->");
    return m_isDisc;
}

bool QVEBaseMediaAnalyzer::IsDVDFile()
{
    // A path that is not a disc never creates m_discInfo, so it returns to checkIsDVDFile, which
    // answers from the suffix.
    return m_discInfo ? m_isDisc : checkIsDVDFile();
}

bool QVEBaseMediaAnalyzer::IsDVDEncrypt()
{
    if (!m_discInfo)
        checkIsDVDFile();
    return m_discScrambled != 0;
}

QString QVEBaseMediaAnalyzer::dvdFileFormat()
{
    if (!m_discInfo)
        checkIsDVDFile();
    return m_discKind;
}

bool QVEBaseMediaAnalyzer::IsCDFileType()
{
    if (!m_discInfo && !checkIsDVDFile())
        return false;
    // The disc kind "ACD" is what marks a CD here.
    return m_discKind == QLatin1String("ACD");
}

bool QVEBaseMediaAnalyzer::isDVDBluray()
{
    if (!m_discInfo && !checkIsDVDFile())
        return false;
    return m_discKind == QLatin1String("Bluray");
}

bool QVEBaseMediaAnalyzer::loadFileInfo()
{
    // A failed open is sticky: later calls return false at once without retrying.
    if (m_openFailed)
        return false;
    if (m_mediaInfo)
        return true;
    {
        QMutexLocker lock(&m_handleLock);
        m_mediaInfo = Info_Create(-1);
        if (m_mediaInfo && m_interrupted)
            Object_Interrupt(m_mediaInfo, 1);
    }
    const QByteArray path = m_path.toUtf8();
    // The disc probe runs first, so a disc image is opened with Info_OpenDVD rather than as a
    // file.
    const bool disc = IsDVDFile();
    const bool opened = m_mediaInfo
        && (disc ? Info_OpenDVD(m_mediaInfo, path.constData()) : Info_OpenFile(m_mediaInfo, path.constData())) != 0;
    // On failure the handle is freed under the lock, so interrupt() never reaches a freed handle.
    if (!opened) {
        m_openFailed = true;
        QMutexLocker lock(&m_handleLock);
        if (m_mediaInfo)
            Info_Free(m_mediaInfo);
        m_mediaInfo = nullptr;
        return false;
    }
    // The library lists six more titles on a DVD or Blu-ray than it has programs.
    if (disc && (m_discKind == QLatin1String("DVD") || m_discKind == QLatin1String("Bluray")))
        m_programCount = Info_GetProgramCount(m_mediaInfo) - 6;
    else if (disc && m_discKind == QLatin1String("ACD"))
        m_programCount = Info_GetChapterCount(m_mediaInfo);
    else
        m_programCount = Info_GetProgramCount(m_mediaInfo);
    return true;
}

bool QVEBaseMediaAnalyzer::loadFileInfoForIndex(int program)
{
    // Loads on first use, then selects by the library's program index, without the CD handling or
    // automatic choice of setRefreshPrograme.
    return loadFileInfo() && Info_SelectProgram(m_mediaInfo, program) != 0;
}

bool QVEBaseMediaAnalyzer::setRefreshPrograme(int program)
{
    if (!m_mediaInfo)
        return false;
    if (IsCDFileType()) {
        // For a CD, -1 means the first track.
        m_currentProgram = program == -1 ? 0 : program;
        return true; // CD tracks are chapters: no program is selected in the library
    }
    if (program != -1) {
        if (!Info_SelectProgram(m_mediaInfo, program))
            return false;
        m_currentProgram = program;
        return true;
    }
    // With -1, the first program with video wins, then the first with audio; programs that cannot
    // be selected are skipped. The loop leaves the library on the last program it tried, so the
    // audio choice is selected again. For example, with [audio only, video] it picks 1; when every
    // program is audio only it reselects 0.
    int firstWithAudio = -1;
    for (int i = 0; i < m_programCount; ++i) {
        if (!Info_SelectProgram(m_mediaInfo, i))
            continue;
        if (Info_GetVideoStreamCount(m_mediaInfo) > 0) {
            m_currentProgram = i;
            return true;
        }
        if (firstWithAudio < 0 && Info_GetAudioStreamCount(m_mediaInfo) > 0)
            firstWithAudio = i;
    }
    if (firstWithAudio < 0 || !Info_SelectProgram(m_mediaInfo, firstWithAudio))
        return false;
    m_currentProgram = firstWithAudio;
    return true;
}

int QVEBaseMediaAnalyzer::getProgrCount()
{
    // Returns 0 when the source cannot be opened, because m_programCount is set only by a
    // successful load.
    return m_mediaInfo || loadFileInfo() ? m_programCount : 0;
}

CodecInfo QVEBaseMediaAnalyzer::getVideoInfo()
{
    return loadFileInfo() ? m_mediaInfo : nullptr;
}

QString QVEBaseMediaAnalyzer::getProgramName()
{
    if (!m_mediaInfo)
        return QString();
    QString name = charToQString(Info_GetProgramName(m_mediaInfo));
    if (IsDVDFile()) {
        if (m_discKind == QLatin1String("Bluray")) {
            // Blu-ray clip metadata holds two zero-based numbers separated by a comma, so "0,4"
            // appends "_title_001_005". Without a comma nothing is appended.
            const QString clip = metadataText("dvd_clip");
            const int comma = clip.indexOf(QLatin1Char(','));
            if (comma >= 0) {
                const int a = clip.left(comma).toInt();
                const int b = clip.mid(comma + 1).toInt();
                name += QString("_title_%1_%2").arg(a + 1, 3, 10, QLatin1Char('0')).arg(b + 1, 3, 10, QLatin1Char('0'));
            }
        } else if (m_discKind == QLatin1String("DVD")) {
            // DVD titles are numbered from the selected program, one-based in three digits:
            // program 2 gives "_title_003".
            name += QString("_title_%1").arg(m_currentProgram + 1, 3, 10, QLatin1Char('0'));
        } else if (m_discKind == QLatin1String("ACD")) {
            // A CD track takes only its chapter title, or else "Track_" with a two-digit one-based
            // number, such as "Track_03".
            name = charToQString(Info_GetChapterTitle(m_mediaInfo, m_currentProgram));
            if (name.isEmpty())
                name = QString("Track_%1").arg(m_currentProgram + 1, 2, 10, QLatin1Char('0'));
            qDebug() << "--getProgramName-" << name;
        }
    }
    // A source still without a name takes the file name minus its last suffix, so "clip.part.mp4"
    // gives "clip.part".
    if (name.isEmpty())
        name = QFileInfo(m_path).completeBaseName();
    return name;
}

QString QVEBaseMediaAnalyzer::getFileSuffix()
{
    QString suffix;
    if (IsDVDFile()) {
        if (m_discKind == QLatin1String("Bluray")) {
            suffix = "m2ts";
        } else if (m_discKind == QLatin1String("DVD")) {
            suffix = "vob";
        } else if (m_discKind == QLatin1String("ACD")) {
            // The brand of an audio CD picks the suffix the same way formatForFormatName picks the
            // container.
            const QString brand = metadataText("major_brand");
            if (brand == QLatin1String("FLAC"))
                suffix = "flac";
            else if (brand == QLatin1String("APE"))
                suffix = "ape";
            else if (brand == QLatin1String("MP3"))
                suffix = "mp3";
            else
                suffix = "wav";
        }
    } else {
        suffix = QFileInfo(m_path).suffix();
    }
    // An empty result, such as a file with no suffix or a disc of another kind, becomes "mp4".
    return suffix.isEmpty() ? QStringLiteral("mp4") : suffix;
}

QString QVEBaseMediaAnalyzer::getFileFormat()
{
    if (!m_mediaInfo)
        return QString();
    // Disc kinds are kept as they are. Other sources use the "ffmpeg_format" demuxer list and fall
    // back to the format name when that list is absent.
    const char* format = Info_GetFormatName(m_mediaInfo);
    QByteArray candidate;
    if (equals(format, "DVD") || equals(format, "Bluray") || equals(format, "ACD"))
        candidate = format;
    QByteArray demuxers;
    // Still-picture formats keep their own name.
    if (!format || !(equals(format, "HEIC") || equals(format, "LIVP") || equals(format, "LPHW")))
        demuxers = metadataText("ffmpeg_format").toUtf8();
    // For HEIC, LIVP and LPHW the demuxer list stays empty, so the format name itself is used.
    if (candidate.isEmpty())
        candidate = !demuxers.isEmpty() ? demuxers : QByteArray(format);
    // The brand then splits a shared demuxer list; for example, a mov-family list with brand "qt
    // " gives "mov".
    return QString::fromUtf8(QFormatAnalysisManager().formatForFormatName(candidate, metadataText("major_brand").toUtf8()));
}

QString QVEBaseMediaAnalyzer::getSrcShowFileFormat()
{
    if (!m_mediaInfo)
        return QString();
    // Uses the library's format name, not the demuxer list, together with the path's own suffix;
    // for a disc, the family rule sees the suffix of the disc path.
    return QFormatAnalysisManager().showFormatForFormatName(charToQString(Info_GetFormatName(m_mediaInfo)),
                                                            QFileInfo(m_path).suffix());
}

bool QVEBaseMediaAnalyzer::isAppleDrmFile(int program)
{
    // Only mov-family sources are checked, and their video or audio codec tag decides the answer.
    if (!selected(program) || metadataText("ffmpeg_format") != QLatin1String(kMovDemuxers))
        return false;
    return Info_GetVideoCodecTag(m_mediaInfo) == kTagDrmi || Info_GetAudioCodecTag(m_mediaInfo) == kTagDrms;
}

bool QVEBaseMediaAnalyzer::isAudibleDrmFile(int program)
{
    if (!selected(program))
        return false;
    // A mov-family source is identified by the brand "aax " (compared case-insensitively, trailing
    // space included); any other source by the format name "aa".
    if (metadataText("ffmpeg_format") == QLatin1String(kMovDemuxers))
        return metadataText("major_brand").toLower() == QLatin1String("aax ");
    return charToQString(Info_GetFormatName(m_mediaInfo)).toLower() == QLatin1String("aa");
}

bool QVEBaseMediaAnalyzer::getSrcVideoInfo(QXBSrcVideoInfo& info, int program)
{
    if (!selected(program))
        return false;
    // The program must be selected first, because every getter below reads the selected program.
    CodecInfo h = m_mediaInfo;
    info.m_programName = getProgramName();
    info.m_isDisc = IsDVDFile();
    // The whole duration is kept so that a CD track's share of the size can be worked out below.
    const qint64 whole = Info_GetDuration(h);
    info.m_videoCodecId = Info_GetVideoCodecId(h);
    info.m_audioCodecId = Info_GetStreamCodecId(h);
    info.m_duration = whole;
    info.m_hasVideo = Info_HasVideo(h) != 0;
    info.m_hasAudio = Info_HasAudio(h) != 0;
    info.m_sourceValue1 = Info_GetValue01(h);
    info.m_sourceValue2 = Info_GetValue02(h);

    info.m_formatName = getFileFormat();
    info.m_suffix = getFileSuffix();
    info.m_showFormat = getSrcShowFileFormat();

    info.m_width = quint32(Info_GetVideoWidth(h));
    info.m_height = quint32(Info_GetVideoHeight(h));
    info.m_displayWidth = Info_GetDisplayWidth(h);
    info.m_displayHeight = Info_GetDisplayHeight(h);
    info.m_frameRateNum = quint32(Info_GetFrameRateNum(h));
    info.m_frameRateDen = quint32(Info_GetFrameRateDen(h));
    info.m_videoBitrate = quint32(Info_GetVideoBitrate(h));
    info.m_channels = quint32(Info_GetAudioChannels(h));
    info.m_bitDepth = quint32(Info_GetAudioBitDepth(h));
    info.m_sampleRate = quint32(Info_GetAudioSampleRate(h));
    info.m_audioBitrate = quint32(Info_GetAudioBitrate(h));
    info.m_audioStreamCount = Info_GetAudioStreamCount(h);

    // A missing audio bitrate is estimated at 80000 per channel, for example 160000 for stereo.
    // That estimate is then subtracted in the video estimate below.
    if (info.m_audioBitrate == 0)
        info.m_audioBitrate = info.m_channels * 80000;
    if (info.m_videoBitrate == 0 && info.m_duration != 0 && info.m_hasVideo) {
        const qint64 size = QFileInfo(m_path).size();
        if (size > 0) {
            // The size in bits over the duration, less 2 % for the container.
            const double whole = double(size) / (double(info.m_duration) / 1000000.0 * 1.02 * 0.125);
            const qint64 video = qint64(whole - double(info.m_audioBitrate));
            info.m_videoBitrate = quint32(video < 1000 ? qint64(whole) : video);
        }
    }

    info.m_streamValue1 = Info_GetStreamValue01(h);
    info.m_streamValue2 = Info_GetStreamValue02(h);
    const uint8_t* extradata = Info_GetVideoExtradata(h);
    const int extradataSize = Info_GetVideoExtradataSize(h);
    if (extradata && extradataSize > 0)
        info.setExtradata(extradata, quint32(extradataSize));

    // A disc takes its size from the "dvd_size" metadata, and gets 0 when it is absent.
    if (info.m_isDisc)
        info.m_fileSize = metadataText("dvd_size").toLongLong();
    else
        info.m_fileSize = QFileInfo(m_path).size();

    // A CD track takes its chapter's start and duration, and gets a share of the disc size in
    // proportion to its duration. For example, a 3-minute track on a 60-minute, 600 MB disc gets
    // 30 MB.
    if (IsCDFileType()) {
        info.m_isCDTrack = true;
        info.m_startTime = Info_GetChapterStart(h, m_currentProgram);
        info.m_duration = Info_GetChapterDuration(h, m_currentProgram);
        if (whole != 0 && info.m_fileSize != 0)
            info.m_fileSize = qint64(double(info.m_fileSize) * (double(info.m_duration) / double(whole)));
    }
    return true;
}

bool QVEBaseMediaAnalyzer::getVEMediaInfo(QBaseVEMediaInfo& info, int program)
{
    // Fills the per-program parts after selecting. The crop, effect and watermark initialisers
    // have empty bodies and leave those records as given.
    if (!selected(program))
        return false;
    info.m_path = m_path;
    info.m_programIndex = m_currentProgram;
    initCropInfo(&info.m_cropInfo);
    initEffectInfo(&info.m_effectInfo);
    initAudioInfo(&info.m_audioInfo);
    initSubtitleInfo(&info.m_subtitleInfo);
    initWatermarkInfoInfo(&info.m_watermarkInfo);
    return true;
}

void QVEBaseMediaAnalyzer::initCropInfo(QVECropInfo*) {}
void QVEBaseMediaAnalyzer::initEffectInfo(QVEEffectInfo*) {}
void QVEBaseMediaAnalyzer::initWatermarkInfoInfo(QVEWatermarkInfo*) {}

void QVEBaseMediaAnalyzer::initAudioInfo(QVEAudioInfo* info)
{
    if (!info || !m_mediaInfo)
        return;
    const int count = Info_GetAudioStreamCount(m_mediaInfo);
    for (int n = 0; n < count; ++n) {
        // Selecting each audio stream in turn changes what the stream getters below return, and
        // the last stream stays selected afterwards.
        Info_SelectAudioStream(m_mediaInfo, n);
        QString name;
        const QByteArray language(Info_GetStreamLanguage(m_mediaInfo));
        if (!language.isEmpty()) {
            const char* english = languageNameForCode(language.constData());
            // An unknown language code is shown as the code itself. The title is used only when
            // there is no language, and "Undefined" when there is no title; the codec follows in
            // parentheses, as in "Undefined (aac)".
            name = english ? QString::fromUtf8(english) : QString::fromUtf8(language);
        }
        if (name.isEmpty())
            name = charToQString(Info_GetStreamTitle(m_mediaInfo));
        if (name.isEmpty())
            name = QStringLiteral("Undefined");
        const QString codec = charToQString(Info_GetStreamCodecName(m_mediaInfo));
        if (!codec.isEmpty())
            name += QString(" (%1)").arg(codec);

        AudioItemInfo item;
        item.m_index = n;
        item.m_name = name;
        item.m_enabled = true;
        item.m_codecId = Info_GetStreamCodecId(m_mediaInfo);
        item.m_channels = Info_GetAudioChannels(m_mediaInfo);
        item.m_audioValue = Info_GetAudioValue01(m_mediaInfo);
        item.m_sampleRate = Info_GetAudioSampleRate(m_mediaInfo);
        const uint8_t* extradata = Info_GetAudioExtradata(m_mediaInfo);
        const int size = Info_GetAudioExtradataSize(m_mediaInfo);
        if (extradata && size > 0)
            item.setExtraData(extradata, quint32(size));
        info->m_audioItems.append(item);
    }
}

void QVEBaseMediaAnalyzer::initSubtitleInfo(QVESubtitleInfo* info)
{
    if (!info || !m_mediaInfo)
        return;
    const int count = Info_GetSubtitleStreamCount(m_mediaInfo);
    for (int n = 0; n < count; ++n) {
        Info_SelectSubtitleStream(m_mediaInfo, n);
        QString name;
        const QByteArray language(Info_GetSubtitleLanguage(m_mediaInfo));
        if (!language.isEmpty()) {
            const char* english = languageNameForCode(language.constData());
            // The name is built from language, then title, then codec. For example, no language,
            // title "Forced" and codec "subrip" give "(Forced)(subrip)"; with only a codec, the
            // name is the codec alone.
            name += QString("%1 ").arg(english ? QString::fromUtf8(english) : QString::fromUtf8(language));
        }
        const QString title = charToQString(Info_GetSubtitleTitle(m_mediaInfo));
        if (!title.isEmpty())
            name += "(" + title + ")";
        const QString codec = charToQString(Info_GetSubtitleCodecName(m_mediaInfo));
        if (name.isEmpty())
            name += codec;
        else
            name += "(" + codec + ")";

        subltItemInfo item;
        item.m_index = n;
        item.m_name = name;
        item.m_inUse = true;
        item.m_codecTag = int(Info_GetSubtitleCodecTag(m_mediaInfo));
        const uint8_t* extradata = Info_GetSubtitleExtradata(m_mediaInfo);
        const int size = Info_GetSubtitleExtradataSize(m_mediaInfo);
        if (extradata && size > 0)
            item.setExtraData(extradata, quint32(size));
        info->m_items.append(item);
    }
}

bool QVEBaseMediaAnalyzer::getAudioTagInfo(QXBAudioTagInfo& info, int program)
{
    if (!selected(program))
        return false;
    // Pairs each metadata key with the record field it fills, set through member pointers; a key
    // absent from the metadata leaves its field unchanged.
    const struct {
        const char* key;
        QString QXBAudioTagInfo::*field;
    } kKeys[] = {
        {"title", &QXBAudioTagInfo::m_title},       {"artist", &QXBAudioTagInfo::m_artist},
        {"album_artist", &QXBAudioTagInfo::m_albumArtist}, {"composer", &QXBAudioTagInfo::m_composer},
        {"album", &QXBAudioTagInfo::m_album},       {"genre", &QXBAudioTagInfo::m_genre},
        {"disc", &QXBAudioTagInfo::m_disc},         {"track", &QXBAudioTagInfo::m_track},
        {"year", &QXBAudioTagInfo::m_year},         {"date", &QXBAudioTagInfo::m_date},
        {"grouping", &QXBAudioTagInfo::m_grouping}, {"comment", &QXBAudioTagInfo::m_comment},
        {"copyright", &QXBAudioTagInfo::m_copyright},
    };
    for (const auto& key : kKeys)
        if (const void* value = Info_GetMetadata(m_mediaInfo, key.key))
            info.*key.field = QString::fromUtf8(static_cast<const char*>(value));
    if (auto cover = static_cast<CodecTagValue>(const_cast<void*>(Info_GetMetadata(m_mediaInfo, "cover_image")))) {
        const int size = TagValue_GetSize(cover);
        // A negative size is clamped to an empty cover.
        info.m_coverData = QByteArray(static_cast<const char*>(TagValue_GetData(cover)), qMax(size, 0));
        info.m_coverLength = info.m_coverData.size();
    }

    // Tags from the tag file reader are read at most once per analyzer and cached in m_tagInfo.
    // Only sources whose format lowers to aac, ac3, mp3 or wav are read this way.
    if (!m_tagInfo) {
        QString format = metadataText("ffmpeg_format");
        if (format.isNull())
            format = charToQString(Info_GetFormatName(m_mediaInfo));
        format = format.toLower();
        if (format == "aac" || format == "ac3" || format == "mp3" || format == "wav") {
            m_tagInfo = new QXBAudioTagInfo;
            IAudioTagFile* file = CreateAudioTagFile();
            // The tag reader takes the path as UTF-32.
            const auto path = RnMacosInterface::ConvertCharToUtft32(m_path.toUtf8().constData());
            if (file && path && file->Open(path->c_str()) == 0) {
                // From the last entry to the first, so that the first entry of an id wins.
                // Texts only: a cover stays in the file.
                for (int32_t i = file->Count() - 1; i >= 0; --i) {
                    const TagField field = file->Describe(i);
                    if (field.kind != 0 || field.size <= 0 || !field.data)
                        continue;
                    // Field data is UCS-4, so the byte size divided by 4 is the character count:
                    // 20 bytes give 5 characters.
                    const QString text = QString::fromUcs4(static_cast<const uint*>(field.data), field.size / 4);
                    switch (field.id) {
                    case TagFieldTitle: m_tagInfo->m_title = text; break;
                    case TagFieldArtist: m_tagInfo->m_artist = text; break;
                    case TagFieldAlbum: m_tagInfo->m_album = text; break;
                    case TagFieldGenre: m_tagInfo->m_genre = text; break;
                    case TagFieldComment: m_tagInfo->m_comment = text; break;
                    case TagFieldCopyright: m_tagInfo->m_copyright = text; break;
                    case TagFieldAlbumArtist: m_tagInfo->m_albumArtist = text; break;
                    case TagFieldComposer: m_tagInfo->m_composer = text; break;
                    default: break;
                    }
                }
            }
            if (file)
                ReleaseAudioTagFile(file);
        }
    }
    // Cached reader texts replace the metadata ones only where they are non-empty, and only for
    // the eight fields the reader fills; disc, track, year, date and grouping keep their metadata
    // values.
    if (m_tagInfo) {
        for (QString QXBAudioTagInfo::*field :
             {&QXBAudioTagInfo::m_title, &QXBAudioTagInfo::m_artist, &QXBAudioTagInfo::m_album,
              &QXBAudioTagInfo::m_genre, &QXBAudioTagInfo::m_comment, &QXBAudioTagInfo::m_copyright,
              &QXBAudioTagInfo::m_composer, &QXBAudioTagInfo::m_albumArtist})
            if (!(m_tagInfo->*field).isEmpty())
                info.*field = m_tagInfo->*field;
    }
    return true;
}

bool QVEBaseMediaAnalyzer::getMediaCoverImage(QImage& image, int width, int height, int program)
{
    if (!selected(program))
        return false;
    // Returns a cover, or the frame at 30 % of the duration, fitted into width x height. The
    // result is true once the program is selected, even when no picture comes back, and in that
    // case image is left unchanged.
    if (QImage* picture = QRNMediaInterface::getInfoImage(m_mediaInfo, false, width, height, 0.3)) {
        image = *picture;
        delete picture;
    }
    return true;
}

QString QVEBaseMediaAnalyzer::charToQString(const char* utf8)
{
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

QString QVEBaseMediaAnalyzer::stdWToQString(const void* text)
{
    // The text is read as null-terminated UTF-16.
    return text ? QString::fromUtf16(static_cast<const ushort*>(text)) : QString();
}

// Accepts ASCII and two- and three-byte sequences checked only by their lead and continuation
// bits. Four-byte leads (0xF0 and above) and stray continuation bytes fail: C3 A9 passes, while F0
// 9F 98 80 fails.
bool QVEBaseMediaAnalyzer::IsUTF8(const char* text)
{
    if (!text)
        return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const size_t length = std::strlen(text);
    auto continuation = [&](size_t at) { return at < length && (bytes[at] & 0xC0) == 0x80; };
    size_t i = 0;
    while (i < length) {
        const unsigned char b = bytes[i];
        if (b < 0x80)
            i += 1;
        else if ((b & 0xE0) == 0xC0 && continuation(i + 1))
            i += 2;
        else if ((b & 0xF0) == 0xE0 && continuation(i + 1) && continuation(i + 2))
            i += 3;
        else
            return false;
    }
    return i == length;
}

// Decodes five named entities, matched case-insensitively, and decimal numeric references, working
// on the UTF-8 bytes; anything else after '&' is kept as written. The output is not rescanned, so
// "&AMP;lt;" gives "&lt;".
QString QVEBaseMediaAnalyzer::HTMLTransfer(const QString& text)
{
    const QByteArray in = text.toUtf8();
    QByteArray out;
    out.reserve(in.size());
    const int length = in.size();
    auto follows = [&](int at, const char* name) {
        const int n = int(std::strlen(name));
        return at + n <= length && qstrnicmp(in.constData() + at, name, uint(n)) == 0;
    };
    static const struct {
        const char* name;
        char character;
    } kNamed[] = {{"quot;", '"'}, {"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"nbsp;", ' '}};
    int i = 0;
    while (i < length) {
        if (in[i] != '&') {
            out += in[i++];
            continue;
        }
        bool replaced = false;
        for (const auto& named : kNamed) {
            if (follows(i + 1, named.name)) {
                out += named.character;
                i += 1 + int(std::strlen(named.name));
                replaced = true;
                break;
            }
        }
        if (replaced)
            continue;
        if (i + 1 < length && in[i + 1] == '#') {
            unsigned code = 0;
            // Digits accumulate modulo 65536, so the code always fits the three-byte branch at
            // most. For example, "&#233;" gives the bytes C3 A9.
            for (int j = i + 2; j < length && in[j] >= '0' && in[j] <= '9'; ++j)
                code = (code * 10 + unsigned(in[j] - '0')) % 65536;
            // A reference without a number stands for no character.
            if (code != 0) {
                if (code <= 0x7F) {
                    out += char(code);
                } else if (code <= 0x7FF) {
                    out += char(0xC0 | (code >> 6));
                    out += char(0x80 | (code & 0x3F));
                } else {
                    out += char(0xE0 | (code >> 12));
                    out += char(0x80 | ((code >> 6) & 0x3F));
                    out += char(0x80 | (code & 0x3F));
                }
            }
            // Everything up to the next ';' is skipped, digits or not, and with no ';' the rest of
            // the text is dropped. For example, "&#38x;" gives "&".
            const int end = in.indexOf(';', i + 2);
            i = end < 0 ? length : end + 1;
            continue;
        }
        out += in[i++];
    }
    return QString::fromUtf8(out);
}

const char* QVEBaseMediaAnalyzer::languageNameForCode(const char* code)
{
    return LanguageTable::EnglishNameForCode(code);
}

bool QVEBaseMediaAnalyzer::selected(int program)
{
    // The common entry for the per-program getters: load, then select (-1 picks automatically), so
    // each getter reads the chosen program.
    return loadFileInfo() && m_mediaInfo && setRefreshPrograme(program);
}

QString QVEBaseMediaAnalyzer::metadataText(const char* key) const
{
    // A missing key gives a null QString, and without a media handle every key reads as null.
    return m_mediaInfo ? charToQString(static_cast<const char*>(Info_GetMetadata(m_mediaInfo, key))) : QString();
}
