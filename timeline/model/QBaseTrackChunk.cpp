/*
 * Holds the state every timeline block shares: start, duration, trims, speed, media type flags and
 * a set of 160 attribute bits. It also keeps a copy of the times that savePressValue takes and
 * that the pressed variants of the pixel getters read. Times live in the private struct; the press
 * pixel values and some flags live in the tree node's key-value store under the keys below.
 * Time-to-pixel conversion goes through QTimelinePrivate, and changes to start or duration notify
 * the parent track.
 */
#include "timeline/model/QBaseTrackChunk.h"

#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTimelinePrivate.h"

#include <QDebug>

#include <algorithm>

namespace {
const char kTempCheckKey[] = "TRACK_TEMP_CHECK_KEY";
const char kMinLengthKey[] = "TRACK_B_MIN_LEN_KEY";
const char kMaxLengthKey[] = "TRACK_B_MAX_LEN_KEY";
const char kDraggingKey[] = "TRACK_B_DRAGING_KEY";
const char kPressStartKey[] = "TRACK_B_PRESS_START_KEY";
const char kPressLengthKey[] = "TRACK_B_PRESS_LENGTH_KEY";
const char kTrimStartKey[] = "TRACK_B_TRIM_START_KEY";
const char kTrimEndKey[] = "TRACK_B_TRIM_END_KEY";
const char kPressTrimStartKey[] = "TRACK_B_PRESS_TRIM_START_KEY";
const char kPressTrimEndKey[] = "TRACK_B_PRESS_TRIM_END_KEY";

const int kHighWords = 4;
// 32 low bits plus four 32-bit high words make 160 attributes, numbered 0 to 159.
const int kAttributeCount = 32 + 32 * kHighWords;

bool isAttribute(TL::BlockMediaAttribute attribute) { return attribute >= 0 && attribute < kAttributeCount; }
// A block is never drawn narrower than this, so that it stays visible and can be grabbed.
const int kMinimumVisibleLength = 3;
}

struct QBaseTrackChunk::Private
{
    bool tempDrag = false;
    blockMediaType mediaType = BlockMediaVideo;
    qint64 duration = 0;
    qint64 start = 0;
    quint32 speed = 1000;
    qint64 pressDuration = 0;
    qint64 pressStart = 0;
    qint64 trimLeft = 0;
    qint64 trimRight = 0;
    qint64 pressTrimLeft = 0;
    qint64 pressTrimRight = 0;
    qint64 pressSortTime = 0;
    qint64 rightAppend = 0;
    int undoRow = 0;
    RNTLMediaTimeInfo undoSnapshot;
    int tempRow = 0;
    bool stretchable = true;
    QImage icon;
    bool haveAudio = false;
    bool haveVideo = false;
    quint32 lowAttribute = 0;
    // Holds attributes 32 to 159. Attribute 70, for example, is bit 38 of the high part, which is
    // word 1, bit 6.
    unsigned int highAttribute[kHighWords] = {0, 0, 0, 0};
    QBaseTrackChunk* fakeBody = nullptr;
    QBaseTrackChunk* realBody = nullptr;
    int mediaUniqueId = 0;
};

QBaseTrackChunk::QBaseTrackChunk()
    : QTreeNode(std::string(), 1, nullptr, false)
    , d(new Private)
{
    // Blocks are the leaves the tree's check counting counts; tracks are containers.
    setIsFile(true);
    // Every block starts with a minimum duration of 1000, stored in the key-value store rather
    // than the private struct.
    setMinimumDuration(1000);
}

QBaseTrackChunk::~QBaseTrackChunk() = default;

void QBaseTrackChunk::setBlockIcon(const QImage& image, bool scale)
{
    // Scaled icons fit a 100 by 100 box and keep their aspect ratio; a null image is stored
    // unchanged.
    if (scale && !image.isNull())
        d->icon = image.scaled(100, 100, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    else
        d->icon = image;
}

qint64 QBaseTrackChunk::getBlockStartTime() { return d->start; }
qint64 QBaseTrackChunk::getBlockDuration() { return d->duration; }
qint64 QBaseTrackChunk::getBlockRightAppendLeng() { return d->rightAppend; }
void QBaseTrackChunk::setBlockRightAppendLeng(qint64 length) { d->rightAppend = length; }
unsigned int QBaseTrackChunk::getBlockSpeed() { return d->speed; }

double QBaseTrackChunk::getBlockSpeedRate()
{
    // Speed is stored in thousandths, so 1000 gives a rate of 1.0 and 500 gives 0.5.
    return static_cast<double>(static_cast<float>(getBlockSpeed())) / baseSpeedRate();
}

qint64 QBaseTrackChunk::getSourceBlockDuration() { return d->duration; }
void QBaseTrackChunk::setMinimumDuration(qint64 duration) { setInt64Value(kMinLengthKey, duration); }
qint64 QBaseTrackChunk::getMinimumDuration() { return getInt64Value(kMinLengthKey); }
void QBaseTrackChunk::setMaximumDuration(qint64 duration) { setInt64Value(kMaxLengthKey, duration); }
qint64 QBaseTrackChunk::getMaximumDuration() { return getInt64Value(kMaxLengthKey); }

void QBaseTrackChunk::setMediaType(blockMediaType type)
{
    d->mediaType = type;
    // Only the low byte counts. Stretching is allowed only when bits 0 and 1 are both clear, audio
    // is on when either of them is set, and video is on when bit 0 or bit 4 is set.
    const int low = static_cast<int>(type) & 0xFF;
    setStretchEnable((low & 3) == 0);
    setHaveAudioEnable((low & 3) != 0);
    setHaveVideoEnable((low & 17) != 0);
}

blockMediaType QBaseTrackChunk::getMediaType() { return d->mediaType; }
void QBaseTrackChunk::setStretchEnable(bool enable) { d->stretchable = enable; }
bool QBaseTrackChunk::stretchEnable() { return d->stretchable; }
void QBaseTrackChunk::setHaveAudioEnable(bool enable) { d->haveAudio = enable; }
bool QBaseTrackChunk::getHaveAudioEnable() { return d->haveAudio; }
void QBaseTrackChunk::setHaveVideoEnable(bool enable) { d->haveVideo = enable; }
bool QBaseTrackChunk::getHaveVideoEnable() { return d->haveVideo; }

void QBaseTrackChunk::savePressValue()
{
    // The current values become the press values. This has to run before a change of times, or the
    // pressed geometry equals the current one.
    d->pressStart = d->start;
    d->pressDuration = d->duration;
    d->pressTrimLeft = d->trimLeft;
    d->pressTrimRight = d->trimRight;
}

void QBaseTrackChunk::svaePressSortTime() { d->pressSortTime = d->start; }
qint64 QBaseTrackChunk::getPressSortTime() { return d->pressSortTime; }

double QBaseTrackChunk::getPhysicalStartX(QTimelinePrivate* info, bool pressed)
{
    // The pressed branch reads the stored value directly, while the current branch calls the
    // virtual getter. Overrides of getBlockStartTime and getBlockDuration therefore change only
    // the current geometry.
    return timeConvertPos(info, pressed ? d->pressStart : getBlockStartTime());
}

double QBaseTrackChunk::getPhysicalLength(QTimelinePrivate* info, bool pressed)
{
    return timeConvertPos(info, pressed ? d->pressDuration : getBlockDuration());
}

int QBaseTrackChunk::getVisibleStartX(QTimelinePrivate* info, bool pressed)
{
    return static_cast<int>(getPhysicalStartX(info, pressed) + 0.5);
}

int QBaseTrackChunk::getVisibleLength(QTimelinePrivate* info, bool pressed)
{
    // Start and end are rounded separately, so blocks that meet in time also meet in pixels. A
    // start of 10.4 and a length of 20.3 give pixels 10 to 31, a length of 21, and anything under
    // 3 is raised to 3.
    const int end = static_cast<int>(getPhysicalStartX(info, pressed) + getPhysicalLength(info, pressed) + 0.5);
    return std::max(end - getVisibleStartX(info, pressed), kMinimumVisibleLength);
}

void QBaseTrackChunk::copyBlockAttribute(QBaseTrackChunk* other)
{
    if (!other)
        return;
    // Only the attribute bits are copied; times and type stay as they are.
    d->lowAttribute = other->d->lowAttribute;
    std::copy(other->d->highAttribute, other->d->highAttribute + kHighWords, d->highAttribute);
}

void QBaseTrackChunk::setBlockName(std::string name) { SetTitle(std::move(name)); }
std::string QBaseTrackChunk::getBlockName() { return GetTitle(); }
QImage& QBaseTrackChunk::getBlockIcon() { return d->icon; }
void QBaseTrackChunk::setBlockDuration(qint64 duration)
{
    // An unchanged duration does not notify the track.
    if (d->duration == duration)
        return;
    d->duration = duration;
    timeChanged();
}

void QBaseTrackChunk::setBlockStartTime(qint64 start)
{
    // The sort value follows the start on every call, even an unchanged one, but the track is told
    // only when the start actually changes.
    setSortValue(static_cast<double>(start));
    if (d->start == start)
        return;
    d->start = start;
    timeChanged();
}

void QBaseTrackChunk::timeChanged()
{
    // Only a parent that is a QTrackItemChunk is told; a block under any other parent changes
    // without notice.
    if (auto* track = dynamic_cast<QTrackItemChunk*>(getParent()))
        track->blockTimeChanged();
}

// A speed of 0 becomes 1, so the rate is never zero; a speed of 1 gives a rate of 0.001.
void QBaseTrackChunk::setBlockSpeed(unsigned int speed) { d->speed = speed == 0 ? 1 : speed; }
double QBaseTrackChunk::baseSpeedRate() const { return 1000.0; }
void QBaseTrackChunk::setTrimLeftTimeLeng(qint64 length) { d->trimLeft = length; }
qint64 QBaseTrackChunk::getTrimLeftTimeLeng() { return d->trimLeft; }
void QBaseTrackChunk::setTrimRightTimeLeng(qint64 length) { d->trimRight = length; }
qint64 QBaseTrackChunk::getTrimRightTimeLeng() { return d->trimRight; }

void QBaseTrackChunk::setIsTempDrag(bool tempDrag) { d->tempDrag = tempDrag; }
bool QBaseTrackChunk::getIsTempDrag() { return d->tempDrag; }
void QBaseTrackChunk::setIsDraging(bool dragging) { setBoolValue(kDraggingKey, dragging); }
bool QBaseTrackChunk::getIsDraging() { return getBoolValue(kDraggingKey); }
void QBaseTrackChunk::setTempCheckState(int state) { setIntValue(kTempCheckKey, state); }
int QBaseTrackChunk::getTempCheckState() { return getIntValue(kTempCheckKey); }
void QBaseTrackChunk::setTempRow(int row) { d->tempRow = row; }
int QBaseTrackChunk::getTempRow() { return d->tempRow; }

qint64 QBaseTrackChunk::getPressStartTime() { return d->pressStart; }
qint64 QBaseTrackChunk::getPressDurationTime() { return d->pressDuration; }
qint64 QBaseTrackChunk::getPressTrimLeftTimeLeng() { return d->pressTrimLeft; }
qint64 QBaseTrackChunk::getPressTrimRightTimeLeng() { return d->pressTrimRight; }

// Stores start, duration, trims and right append as one record, which getPressUndoValue hands
// back.
void QBaseTrackChunk::savePressUndoValue() { d->undoSnapshot = getCurrtTimeInfo(); }
RNTLMediaTimeInfo QBaseTrackChunk::getPressUndoValue() { return d->undoSnapshot; }
void QBaseTrackChunk::savePressUndoRow(int row) { d->undoRow = row; }
int QBaseTrackChunk::getPressUndoRow() { return d->undoRow; }

RNTLMediaTimeInfo QBaseTrackChunk::getCurrtTimeInfo()
{
    RNTLMediaTimeInfo info;
    info.startTime = d->start;
    info.duration = d->duration;
    info.trimLeft = d->trimLeft;
    info.trimRight = d->trimRight;
    info.rightAppendLeng = d->rightAppend;
    return info;
}

void QBaseTrackChunk::setAttribute(TL::BlockMediaAttribute attribute, bool on)
{
    // Out-of-range attributes are ignored, and so is an attribute already at the wanted value, so
    // the XOR below always flips it to on.
    if (!isAttribute(attribute) || getAttribute(attribute) == on)
        return;
    if (attribute < 32) {
        d->lowAttribute ^= 1u << attribute;
    } else {
        const int bit = attribute - 32;
        d->highAttribute[bit / 32] ^= 1u << (bit % 32);
    }
}

bool QBaseTrackChunk::getAttribute(TL::BlockMediaAttribute attribute)
{
    if (!isAttribute(attribute))
        return false;
    // Attributes 0 to 31 read the low word; the rest go to bkAttribute_helper, which reads the
    // high words.
    if (attribute < 32)
        return (d->lowAttribute >> attribute) & 1u;
    return bkAttribute_helper(attribute);
}

bool QBaseTrackChunk::bkAttribute_helper(TL::BlockMediaAttribute attribute) const
{
    if (attribute < 32 || !isAttribute(attribute))
        return false;
    const int bit = attribute - 32;
    return (d->highAttribute[bit / 32] >> (bit % 32)) & 1u;
}

unsigned int QBaseTrackChunk::lowAttribute() const { return d->lowAttribute; }
const unsigned int* QBaseTrackChunk::highAttribute() const { return d->highAttribute; }

void QBaseTrackChunk::setFakeBodyChunk(QBaseTrackChunk* ghost) { d->fakeBody = ghost; }
QBaseTrackChunk* QBaseTrackChunk::getFakebodyChunk() { return d->fakeBody; }
void QBaseTrackChunk::setRealBodyChunk(QBaseTrackChunk* real) { d->realBody = real; }
QBaseTrackChunk* QBaseTrackChunk::getRealBodyChunk() { return d->realBody; }
// A block counts as valid only while no real body is set on it.
bool QBaseTrackChunk::getIsValidChunk() { return d->realBody == nullptr; }
void QBaseTrackChunk::setMediaUniqueID(int id) { d->mediaUniqueId = id; }
int QBaseTrackChunk::getMediaUniqueID() { return d->mediaUniqueId; }

double QBaseTrackChunk::timeConvertPos(QTimelinePrivate* info, qint64 time)
{
    // Without timeline info, the conversion logs a warning with the media type and returns 0.
    if (!info) {
        qDebug("Warning:timeConvertPos TimelineInfo() is empty %d", static_cast<int>(getMediaType()));
        return 0.0;
    }
    return info->timeConvertPos(time);
}

qint64 QBaseTrackChunk::PosConvertTime(QTimelinePrivate* info, int pos)
{
    if (!info) {
        qDebug("Warning:PosConvertTime TimelineInfo() is empty %d", static_cast<int>(getMediaType()));
        return 0;
    }
    return info->PosConvertTime(pos);
}

// Press pixel values live in the node's key-value store, unlike the press times, which live in the
// private struct.
void QBaseTrackChunk::setPressStartPos(int pos) { setIntValue(kPressStartKey, pos); }
int QBaseTrackChunk::getPressStartPos() { return getIntValue(kPressStartKey); }
void QBaseTrackChunk::setPressLength(int length) { setIntValue(kPressLengthKey, length); }
int QBaseTrackChunk::getPressLength() { return getIntValue(kPressLengthKey); }
void QBaseTrackChunk::setTrimStartLength(int length) { setIntValue(kTrimStartKey, length); }
int QBaseTrackChunk::getTrimStartLength() { return getIntValue(kTrimStartKey); }
void QBaseTrackChunk::setTrimEndLength(int length) { setIntValue(kTrimEndKey, length); }
int QBaseTrackChunk::getTrimEndLength() { return getIntValue(kTrimEndKey); }
void QBaseTrackChunk::setPressTrimStartLength(int length) { setIntValue(kPressTrimStartKey, length); }
int QBaseTrackChunk::getPressTrimStartLength() { return getIntValue(kPressTrimStartKey); }
void QBaseTrackChunk::setPressTrimEndLength(int length) { setIntValue(kPressTrimEndKey, length); }
int QBaseTrackChunk::getPressTrimEndLength() { return getIntValue(kPressTrimEndKey); }
