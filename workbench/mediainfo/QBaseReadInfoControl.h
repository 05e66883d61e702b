/*
 * Declares the read job and its flags for the kinds of source accepted. The reader thread class is
 * a friend. This lets it read the built-in suffix sets and callbacks, append to failFileList, and
 * attach itself through readThread.
 */
#pragma once

#include "media/analysis/QXBFormatInfo.h"
#include "workbench/mediainfo/DVDFilterTable.h"

#include <QFlags>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

class QXBBaseMediaChunk;
class QXBBaseRMediaInfoThread;

// One media-information read job: the files, the kinds of source accepted, the disc title
// filter, how rows are made and checked, the covers, and the files that could not be read.
// Reference counted on the host's thread; a reader thread holds one reference while attached.
class QBaseReadInfoControl
{
public:
    // SF_All sets all eight low bits, including bits that no flag names; the reader accepts every
    // kind when the low byte is all ones or the whole value is zero.
    enum SupportFormatFlag : quint32 {
        SF_Video = 0x01,
        SF_Audio = 0x02,
        SF_Image = 0x04,
        SF_DVD = 0x08,
        SF_CD = 0x10,
        SF_All = 0xFF,
    };
    Q_DECLARE_FLAGS(SupportFormat, SupportFormatFlag)

    using CreateChunkCallBack = QXBBaseMediaChunk *(*)();
    using CheckChunkCallBack = bool (*)(QXBBaseMediaChunk *);

    QBaseReadInfoControl();
    QBaseReadInfoControl(const QBaseReadInfoControl &other);
    QBaseReadInfoControl &operator=(const QBaseReadInfoControl &other);
    // Specialisations are released through this base.
    virtual ~QBaseReadInfoControl();

    bool operator==(const QBaseReadInfoControl &other) const;
    bool operator!=(const QBaseReadInfoControl &other) const;

    // Each holder calls addReferenceCount once and release once; the creator owns the first
    // reference.
    void addReferenceCount();
    void release();
    int referenceCount() const { return m_referenceCount; }

    virtual void setSupportFormat(SupportFormat flags);
    virtual SupportFormat supportFormat() const;
    virtual void setCustomFilterSet(const QSet<QString> &set);
    virtual QSet<QString> customFilterSet() const;
    virtual void setFilterHeicNotDisplayProgr(bool filter);
    virtual bool isFilterHeicNotDisplayProgr() const;
    virtual void setReadFileNames(const QStringList &names);
    virtual QStringList readFileNames() const;
    virtual void setDVDFilterTable(const DVDFilterTable &table);
    virtual DVDFilterTable dvdFilterTable() const;
    virtual void setDefaultImage(const QString &path);
    virtual QString defaultImage() const;
    virtual void setCoverSize(const QSize &size);
    virtual QSize coverSize() const;
    virtual void setOutFormatInfo(const QXBFormatInfo &info);
    virtual QXBFormatInfo outFormatInfo() const;
    virtual void setCreateChunkCallBack(CreateChunkCallBack callBack);
    virtual void setCustomCheckChunkCallBack(CheckChunkCallBack callBack);
    // Fills the built-in sets that are still empty; the constructor calls the base version only.
    virtual void InitFormatSet();
    virtual void addFormatsToSet(const QStringList &formats, QSet<QString> &set);

    QStringList getFailFileList() const;

protected:
    friend class QXBBaseRMediaInfoThread;

    // The job's settings stay as they are while its reader runs.
    bool isReading() const;
    void copySettings(const QBaseReadInfoControl &other);

    // The reader tests imageFormatSet against the analyzer's format name, lowercased.
    QSet<QString> videoSuffixSet;
    QSet<QString> imageFormatSet;
    QSet<QString> audioSuffixSet;
    QSet<QString> discSuffixSet;
    // The reader's suffix check uses this set only when supportFormatValue is zero; any nonzero
    // value accepts every suffix.
    QSet<QString> customFilterSetValue;
    QSet<QString> cueSuffixSet;
    bool mainTitleOnly = false;
    bool needVideoAndAudio = false;
    bool filterShortTitle = false;
    qint32 minTitleSeconds = 3;
    QXBFormatInfo outFormatInfoValue;
    // The reader appends each path it cannot read, and startRead clears the list before each run.
    QStringList failFileList;
    QStringList readFileNamesValue;
    QString defaultImageValue;
    // With no create callback the reader makes a plain QXBBaseMediaChunk; a create callback that
    // returns null makes that program fail.
    CreateChunkCallBack createChunkCallBack = nullptr;
    CheckChunkCallBack customCheckChunkCallBack = nullptr;
    SupportFormat supportFormatValue = SF_All;
    // Starts at one for the creator; a reader adds one while attached.
    qint32 m_referenceCount = 1;
    // Set by the reader when it attaches and cleared when it detaches or is destroyed; isReading
    // depends on it.
    QXBBaseRMediaInfoThread *readThread = nullptr;
    bool filterHeicNotDisplayProgr = true;
    // The box that covers are fitted into, keeping their aspect ratio.
    QSize coverSizeValue{200, 200};
};

Q_DECLARE_OPERATORS_FOR_FLAGS(QBaseReadInfoControl::SupportFormat)
