/*
 * Implements the read job's settings. Every setter except setCoverSize ignores calls while an
 * attached reader thread is running, so a read sees the settings it started with; getters return
 * copies. The object lives by a reference count that starts at one and deletes itself when release
 * brings it to zero. Copying carries settings only, never the built-in format sets, the count or
 * the reader. InitFormatSet fills each built-in set once and leaves any set that is already
 * filled.
 */
#include "workbench/mediainfo/QBaseReadInfoControl.h"

#include "workbench/mediainfo/QXBBaseRMediaInfoThread.h"

QBaseReadInfoControl::QBaseReadInfoControl()
{
    // The class's own sets: a specialisation's override is not reachable during construction.
    QBaseReadInfoControl::InitFormatSet();
}

// The copy's count starts at one from the member initialiser, whatever other's count is, and its
// format sets stay empty.
QBaseReadInfoControl::QBaseReadInfoControl(const QBaseReadInfoControl &other)
{
    // A copy carries the job's settings, not the built-in sets nor the attachment to a reader.
    copySettings(other);
}

// The target keeps its own count, reader and format sets; only the settings are overwritten.
QBaseReadInfoControl &QBaseReadInfoControl::operator=(const QBaseReadInfoControl &other)
{
    if (this != &other)
        copySettings(other);
    return *this;
}

QBaseReadInfoControl::~QBaseReadInfoControl() = default;

// The four disc-filter fields are copied one by one, and so are the failed paths. The suffix sets,
// m_referenceCount and readThread are left alone.
void QBaseReadInfoControl::copySettings(const QBaseReadInfoControl &other)
{
    customFilterSetValue = other.customFilterSetValue;
    mainTitleOnly = other.mainTitleOnly;
    needVideoAndAudio = other.needVideoAndAudio;
    filterShortTitle = other.filterShortTitle;
    minTitleSeconds = other.minTitleSeconds;
    outFormatInfoValue = other.outFormatInfoValue;
    failFileList = other.failFileList;
    readFileNamesValue = other.readFileNamesValue;
    defaultImageValue = other.defaultImageValue;
    createChunkCallBack = other.createChunkCallBack;
    customCheckChunkCallBack = other.customCheckChunkCallBack;
    supportFormatValue = other.supportFormatValue;
    filterHeicNotDisplayProgr = other.filterHeicNotDisplayProgr;
    coverSizeValue = other.coverSizeValue;
}

// The callbacks compare by function address. Disc settings go through the virtual dvdFilterTable,
// so a specialisation's override decides that part. The built-in format sets and the reference
// count are not compared.
bool QBaseReadInfoControl::operator==(const QBaseReadInfoControl &other) const
{
    return createChunkCallBack == other.createChunkCallBack
        && customCheckChunkCallBack == other.customCheckChunkCallBack
        && supportFormatValue == other.supportFormatValue && customFilterSetValue == other.customFilterSetValue
        && outFormatInfoValue == other.outFormatInfoValue && failFileList == other.failFileList
        && readFileNamesValue == other.readFileNamesValue && dvdFilterTable() == other.dvdFilterTable()
        && defaultImageValue == other.defaultImageValue
        && filterHeicNotDisplayProgr == other.filterHeicNotDisplayProgr && coverSizeValue == other.coverSizeValue;
}

bool QBaseReadInfoControl::operator!=(const QBaseReadInfoControl &other) const
{
    return !(*this == other);
}

void QBaseReadInfoControl::addReferenceCount()
{
    ++m_referenceCount;
}

// The last release deletes the object through the virtual destructor, so a caller must not touch
// it after its own release.
void QBaseReadInfoControl::release()
{
    if (--m_referenceCount == 0)
        delete this;
}

// True only between the attached thread's start and the return of its run; before a read and after
// one, setters apply again.
bool QBaseReadInfoControl::isReading() const
{
    return readThread && readThread->isRunning();
}

void QBaseReadInfoControl::setSupportFormat(SupportFormat flags)
{
    if (!isReading())
        supportFormatValue = flags;
}

QBaseReadInfoControl::SupportFormat QBaseReadInfoControl::supportFormat() const
{
    return supportFormatValue;
}

void QBaseReadInfoControl::setCustomFilterSet(const QSet<QString> &set)
{
    if (!isReading())
        customFilterSetValue = set;
}

QSet<QString> QBaseReadInfoControl::customFilterSet() const
{
    return customFilterSetValue;
}

void QBaseReadInfoControl::setFilterHeicNotDisplayProgr(bool filter)
{
    if (!isReading())
        filterHeicNotDisplayProgr = filter;
}

bool QBaseReadInfoControl::isFilterHeicNotDisplayProgr() const
{
    return filterHeicNotDisplayProgr;
}

void QBaseReadInfoControl::setReadFileNames(const QStringList &names)
{
    if (!isReading())
        readFileNamesValue = names;
}

QStringList QBaseReadInfoControl::readFileNames() const
{
    return readFileNamesValue;
}

// During a read the whole table is rejected, not just some of its fields.
void QBaseReadInfoControl::setDVDFilterTable(const DVDFilterTable &table)
{
    if (isReading())
        return;
    mainTitleOnly = table.mainTitleOnly;
    needVideoAndAudio = table.needVideoAndAudio;
    filterShortTitle = table.filterShortTitle;
    minTitleSeconds = table.minTitleSeconds;
}

DVDFilterTable QBaseReadInfoControl::dvdFilterTable() const
{
    DVDFilterTable table;
    table.mainTitleOnly = mainTitleOnly;
    table.needVideoAndAudio = needVideoAndAudio;
    table.filterShortTitle = filterShortTitle;
    table.minTitleSeconds = minTitleSeconds;
    return table;
}

void QBaseReadInfoControl::setDefaultImage(const QString &path)
{
    if (!isReading())
        defaultImageValue = path;
}

QString QBaseReadInfoControl::defaultImage() const
{
    return defaultImageValue;
}

// This setter has no reading check, so a new size takes effect even mid-read. The reader asks for
// the size again for each program it reads, so later covers use the new box.
void QBaseReadInfoControl::setCoverSize(const QSize &size)
{
    coverSizeValue = size;
}

QSize QBaseReadInfoControl::coverSize() const
{
    return coverSizeValue;
}

void QBaseReadInfoControl::setOutFormatInfo(const QXBFormatInfo &info)
{
    if (!isReading())
        outFormatInfoValue = info;
}

QXBFormatInfo QBaseReadInfoControl::outFormatInfo() const
{
    return outFormatInfoValue;
}

void QBaseReadInfoControl::setCreateChunkCallBack(CreateChunkCallBack callBack)
{
    if (!isReading())
        createChunkCallBack = callBack;
}

void QBaseReadInfoControl::setCustomCheckChunkCallBack(CheckChunkCallBack callBack)
{
    if (!isReading())
        customCheckChunkCallBack = callBack;
}

// The static lists are built once per process. A set is filled only while it is empty, so calling
// this again, or after a specialisation has filled a set, leaves that set as it is.
void QBaseReadInfoControl::InitFormatSet()
{
    static const QStringList video{"m4v", "avi", "mts", "ts", "m2ts", "m2t", "tp", "trp", "mp4", "mpg",
                                   "mpeg", "3gp", "3g2", "wmv", "asf", "rm", "rmvb", "mov", "flv", "f4v",
                                   "mkv", "dv", "dvr-ms", "h.264", "nsv", "vob", "webm", "ogv", "swf"};
    // Format names as the analyzer reports them, demuxer names included.
    static const QStringList image{"png", "png_pipe", "jpg", "jpeg", "bmp", "bmp_pipe", "gif",
                                   "heic", "webp", "tiff", "mjpeg", "livp", "lphw"};
    static const QStringList audio{"caf", "mp3", "mp2", "m4a", "aac", "ac3", "ogg", "aiff", "ape",
                                   "flac", "wav", "wma", "m4b", "m4p", "m4r", "mka", "au", "amr"};
    // The empty suffix stands for a disc folder or a volume root.
    static const QStringList disc{"dat", "iso", ""};
    static const QStringList cue{"cue", ""};
    const std::pair<const QStringList *, QSet<QString> *> sets[] = {
        {&video, &videoSuffixSet}, {&image, &imageFormatSet}, {&audio, &audioSuffixSet},
        {&disc, &discSuffixSet},   {&cue, &cueSuffixSet},
    };
    for (const auto &[strings, set] : sets)
        if (set->isEmpty())
            addFormatsToSet(*strings, *set);
}

// This adds to what the set already holds rather than replacing it, and a duplicate name collapses
// into one entry. The reserve asks for at least one slot even for an empty list.
void QBaseReadInfoControl::addFormatsToSet(const QStringList &formats, QSet<QString> &set)
{
    set.reserve(qMax(1, formats.size()));
    for (const QString &format : formats)
        set.insert(format);
}

// Filled by the reader thread and cleared each time startRead begins a new run, so it lists the
// failures of the latest run only.
QStringList QBaseReadInfoControl::getFailFileList() const
{
    return failFileList;
}
