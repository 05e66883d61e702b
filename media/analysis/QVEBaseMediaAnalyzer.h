#pragma once

#include "platform/codec/Codrava.h"

#include <QMutex>
#include <QString>

class QBaseVEMediaInfo;
class QImage;
class QVEAudioInfo;
class QVECropInfo;
class QVEEffectInfo;
class QVESubtitleInfo;
class QVEWatermarkInfo;
class QXBAudioTagInfo;
class QXBSrcVideoInfo;

// Answers what the system asks about one source (a file, a disc folder or a disc
// image): disc kind, programs and their names, container and display format, DRM,
// the source record, the stream lists of one program, its tags and a cover picture.
// Made for one source and used on one thread; the source is opened at most once.
//
// Disc sources cannot be read by this build's codec library: its disc probe and disc
// open answer 0, so disc folders and images are opened as plain paths.
class QVEBaseMediaAnalyzer
{
public:
    // `stopFlag` is kept for the caller; nothing here reads it.
    QVEBaseMediaAnalyzer(const QString& path, bool* stopFlag);
    virtual ~QVEBaseMediaAnalyzer();
    QVEBaseMediaAnalyzer(const QVEBaseMediaAnalyzer&) = delete;
    QVEBaseMediaAnalyzer& operator=(const QVEBaseMediaAnalyzer&) = delete;

    virtual bool IsDVDFile();
    virtual bool IsDVDEncrypt();
    virtual bool IsCDFileType();
    virtual bool isDVDBluray();
    virtual bool isAppleDrmFile(int program);
    virtual bool isAudibleDrmFile(int program);
    virtual QString dvdFileFormat();
    virtual bool checkIsDVDFile();
    virtual bool loadFileInfo();
    // Selects a program; -1 picks the first with video, else the first with audio.
    virtual bool setRefreshPrograme(int program);
    virtual QString getProgramName();
    virtual QString getFileSuffix();
    virtual QString getFileFormat();
    virtual QString getSrcShowFileFormat();
    virtual void initCropInfo(QVECropInfo* info);
    virtual void initEffectInfo(QVEEffectInfo* info);
    // Appends the audio streams of the selected program (the list is not emptied).
    virtual void initAudioInfo(QVEAudioInfo* info);
    // Appends the subtitle items of the selected program.
    virtual void initSubtitleInfo(QVESubtitleInfo* info);
    virtual void initWatermarkInfoInfo(QVEWatermarkInfo* info);

    bool loadFileInfoForIndex(int program);
    virtual int getProgrCount();
    virtual CodecInfo getVideoInfo();
    virtual bool getSrcVideoInfo(QXBSrcVideoInfo& info, int program);
    virtual bool getVEMediaInfo(QBaseVEMediaInfo& info, int program);
    // The metadata's tags; for aac, ac3, mp3 and wav sources, the tag library's
    // non-empty texts replace them.
    bool getAudioTagInfo(QXBAudioTagInfo& info, int program);
    // The embedded cover, else the frame at 0.3 of the duration fitted into the box;
    // true whenever the program could be selected, even without a picture.
    virtual bool getMediaCoverImage(QImage& image, int width, int height, int program);
    // From any thread: the analyzer's own blocking opens and reads return early, now and
    // later; other opens in the process go on.
    void interrupt();

    static QString charToQString(const char* utf8);
    // The zero-terminated UTF-16 text at `text`.
    static QString stdWToQString(const void* text);
    static bool IsUTF8(const char* text);
    // Replaces the character references &quot; &amp; &lt; &gt; &nbsp; and &#n;.
    static QString HTMLTransfer(const QString& text);
    // The English name of a language code, or null (see LanguageTable).
    static const char* languageNameForCode(const char* code);

private:
    bool selected(int program);
    QString metadataText(const char* key) const;

    QString m_path;
    bool* m_stopFlag;
    CodecInfo m_discInfo = nullptr;
    QString m_discKind;
    int m_discScrambled = 0;
    bool m_isDisc = false;
    CodecInfo m_mediaInfo = nullptr;
    bool m_openFailed = false;
    int m_programCount = 0;
    int m_currentProgram = -1;
    QXBAudioTagInfo* m_tagInfo = nullptr;
    // Guards the handles against interrupt() from another thread.
    QMutex m_handleLock;
    bool m_interrupted = false;
};
