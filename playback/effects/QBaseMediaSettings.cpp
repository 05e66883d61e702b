/*
 * Keeps a block's layer records, image, text, audio background and main file, each as a current
 * and a default copy, and pushes the current ones onto a codec player layer through the refresh
 * and source methods. Records exist only for the layer kinds the setting has and are created empty
 * on first access. The setting owns its motion, head/tail and effect managers; whichever of the
 * motion and effect managers is made second wires the motion mutex into the effect manager.
 * Children of a combined block are placed through QBaseCombinedMediaManager against the parent
 * block's image record, and the image and text setters resync the motion manager.
 */
#include "playback/effects/QBaseMediaSettings.h"

#include "media/analysis/QRNMediaInterface.h"
#include "media/codec/CodecConventions.h"
#include "playback/effects/QBaseCombinedMediaManager.h"
#include "playback/effects/QMediaHeadTailEffectManager.h"
#include "playback/effects/QRNGeometryInfo.h"
#include "playback/effects/QThirdEffectManager.h"
#include "playback/effects/QWatermarkMotionManager.h"
#include "playback/effects/QBaseAgileSettings.h"
#include "playback/values/QBaseMediaInfo.h"
#include "timeline/model/QMediaBlockChunk.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

// Shared by every setting: text scales are multiplied by it when pushed, so 100 % at a factor of 2
// reaches the layer as 200.
int QBaseMediaSettings::m_wkTextResScale = 1;

namespace {

// Layers arrive untyped; every player call goes through this cast.
CodecPlayer asPlayer(void* layer)
{
    return static_cast<CodecPlayer>(layer);
}

// Picks the default or the current slot and creates an empty record there on first use, so a layer
// kind's records are never null once asked for.
template <class T>
T* recordOf(std::unique_ptr<T>& current, std::unique_ptr<T>& byDefault, bool isDefault)
{
    std::unique_ptr<T>& slot = isDefault ? byDefault : current;
    if (!slot)
        slot = std::make_unique<T>();
    return slot.get();
}

// A memory stream over the bytes, held by the returned reference.
QCodecStreamRef openMemory(const QByteArray& data)
{
    // An empty buffer yields an empty reference, which the callers' stream checks then skip.
    if (data.isEmpty())
        return {};
    return QCodecStreamRef::adopted(Stream_CreateMemory(data.constData(), data.size(), 1));
}

const char* utf8OrNull(const QByteArray& text)
{
    // Empty text reaches the player as a null pointer rather than as an empty string.
    return text.isEmpty() ? nullptr : text.constData();
}

} // namespace

QBaseMediaSettings::QBaseMediaSettings(int mediaType)
    : m_mediaType(mediaType)
{
}

QBaseMediaSettings::~QBaseMediaSettings()
{
    // The motion manager goes first: its frame procedures read the effect manager's engines.
    delete m_motion;
    delete m_headTail;
    delete m_thirdEffect;
}

QImageWatermarkInfo* QBaseMediaSettings::imageWatermarkInfo(bool isDefault)
{
    // Null when the setting has no image layer; the other three accessors follow the same rule for
    // their own kinds.
    return has(ImageLayer) ? recordOf(m_image, m_imageDefault, isDefault) : nullptr;
}

QTextWatermarkInfo* QBaseMediaSettings::textWatermarkInfo(bool isDefault)
{
    return has(TextLayer) ? recordOf(m_text, m_textDefault, isDefault) : nullptr;
}

QAudioBackgroundInfo* QBaseMediaSettings::audioBackgroundInfo(bool isDefault)
{
    return has(AudioLayer) ? recordOf(m_audio, m_audioDefault, isDefault) : nullptr;
}

QMainFilePlayInfo* QBaseMediaSettings::mainFilePlayInfo(bool isDefault)
{
    return has(MainFileLayer) ? recordOf(m_mainPlay, m_mainPlayDefault, isDefault) : nullptr;
}

// Rebinds the image and audio sources: the old handles are dropped first, then taken from the
// value's own record when it has one, otherwise from its file path, memory buffer and object.
bool QBaseMediaSettings::refreshMediaSource(QBaseMediaInfo& value)
{
    if (QImageWatermarkInfo* image = imageWatermarkInfo(false)) {
        image->sourceStream.clear();
        image->sourcePlayer.clear();
        QImageWatermarkInfo own;
        if (value.getImageWatermarkInfo(own, false)) {
            image->filePath = own.filePath;
            image->sourceStream = own.sourceStream;
            image->sourcePlayer = own.sourcePlayer;
        } else {
            image->filePath = QString::fromUtf8(value.mFilePath);
            image->sourceStream = openMemory(value.mMediaData);
            // An enciphered buffer reads back only through its key selector.
            if (image->sourceStream && image->stream_key)
                Stream_SetKeySelector(image->sourceStream, image->stream_key);
            image->sourcePlayer = value.mImageObject;
        }
        // The image change is passed on to the motion manager; the audio branch below makes no
        // such call.
        synchrMediaSettingToMotionMgr();
    }
    if (QAudioBackgroundInfo* audio = audioBackgroundInfo(false)) {
        audio->sourceStream.clear();
        audio->sourceObject.clear();
        QAudioBackgroundInfo own;
        if (value.getAudioBgInfo(own, false)) {
            audio->filePath = own.filePath;
            audio->sourceStream = own.sourceStream;
            audio->sourceObject = own.sourceObject;
        } else {
            audio->filePath = QString::fromUtf8(value.mFilePath);
            audio->sourceStream = openMemory(value.mMediaData);
            if (audio->sourceStream && audio->stream_key)
                Stream_SetKeySelector(audio->sourceStream, audio->stream_key);
            audio->sourceObject = value.mAudioObject;
        }
    }
    return true;
}

// Getters copy the record out and answer false when the layer kind is absent; setters copy in the
// same way.
bool QBaseMediaSettings::getImageWatermarkInfo(QImageWatermarkInfo& record, bool isDefault)
{
    QImageWatermarkInfo* own = imageWatermarkInfo(isDefault);
    if (!own)
        return false;
    record = *own;
    return true;
}

bool QBaseMediaSettings::setImageWatermarkInfo(QImageWatermarkInfo& record, bool isDefault)
{
    QImageWatermarkInfo* own = imageWatermarkInfo(isDefault);
    if (!own)
        return false;
    *own = record;
    // Image and text setters resync the motion manager; the audio and main file setters do not.
    synchrMediaSettingToMotionMgr();
    return true;
}

bool QBaseMediaSettings::getAudioBgInfo(QAudioBackgroundInfo& record, bool isDefault)
{
    QAudioBackgroundInfo* own = audioBackgroundInfo(isDefault);
    if (!own)
        return false;
    record = *own;
    return true;
}

bool QBaseMediaSettings::setAudioBgInfo(QAudioBackgroundInfo& record, bool isDefault)
{
    QAudioBackgroundInfo* own = audioBackgroundInfo(isDefault);
    if (!own)
        return false;
    *own = record;
    return true;
}

bool QBaseMediaSettings::getTextWatermarkInfo(QTextWatermarkInfo& record, bool isDefault)
{
    QTextWatermarkInfo* own = textWatermarkInfo(isDefault);
    if (!own)
        return false;
    record = *own;
    return true;
}

bool QBaseMediaSettings::setTextWatermarkInfo(QTextWatermarkInfo& record, bool isDefault)
{
    QTextWatermarkInfo* own = textWatermarkInfo(isDefault);
    if (!own)
        return false;
    *own = record;
    synchrMediaSettingToMotionMgr();
    return true;
}

bool QBaseMediaSettings::getMainFilePlayInfo(QMainFilePlayInfo& record, bool isDefault)
{
    QMainFilePlayInfo* own = mainFilePlayInfo(isDefault);
    if (!own)
        return false;
    record = *own;
    return true;
}

bool QBaseMediaSettings::setMainFilePlayInfo(QMainFilePlayInfo& record, bool isDefault)
{
    QMainFilePlayInfo* own = mainFilePlayInfo(isDefault);
    if (!own)
        return false;
    *own = record;
    return true;
}

// A child of a combined block keeps its geometry relative to the block's image rectangle;
// these convert it to the project frame and back. False for a block of no combined block.
bool QBaseMediaSettings::getCombinedRelativeScreenImage(QImageWatermarkInfo& record)
{
    // The project resolution is the frame; while it is unset, a turned parent or a text child
    // makes the conversion answer false and leaves the record untouched.
    return QBaseCombinedMediaManager::calcGeometryToSource(&record, getCombindImageInfo(), int(m_projectWidth),
                                                           int(m_projectHeight));
}

bool QBaseMediaSettings::getCombinedRelativeScreenText(QTextWatermarkInfo& record)
{
    return QBaseCombinedMediaManager::calcGeometryToSource(&record, getCombindImageInfo(), int(m_projectWidth),
                                                           int(m_projectHeight));
}

bool QBaseMediaSettings::getScreenRelativeCombinedImage(QImageWatermarkInfo& record)
{
    return QBaseCombinedMediaManager::calcGeometryToRelative(&record, getCombindImageInfo(), int(m_projectWidth),
                                                             int(m_projectHeight));
}

bool QBaseMediaSettings::getScreenRelativeCombinedText(QTextWatermarkInfo& record)
{
    return QBaseCombinedMediaManager::calcGeometryToRelative(&record, getCombindImageInfo(), int(m_projectWidth),
                                                             int(m_projectHeight));
}

QThirdEffectManager* QBaseMediaSettings::thirdEffectManager() { return m_thirdEffect; }
QMediaHeadTailEffectManager* QBaseMediaSettings::headTailEffectManager() { return m_headTail; }
QBaseAgileSettings* QBaseMediaSettings::getAgileSettingObject() { return m_agile; }
QWatermarkMotionManager* QBaseMediaSettings::watermarkMotionMgr() { return m_motion; }
// The base has no combined manager object; the conversions use its static functions.
QBaseCombinedMediaManager* QBaseMediaSettings::combinedMediaManager() { return nullptr; }

// The stored resolution feeds the combined conversions and projectSize; zero makes projectSize
// fall back to the layer's video size.
void QBaseMediaSettings::setSourceProjectRes(unsigned int width, unsigned int height)
{
    m_projectWidth = width;
    m_projectHeight = height;
}

void QBaseMediaSettings::getSourceProjectRes(unsigned int& width, unsigned int& height)
{
    width = m_projectWidth;
    height = m_projectHeight;
}

void QBaseMediaSettings::setSourceProjectFrameRate(unsigned int num, unsigned int den)
{
    m_frameRateNum = num;
    m_frameRateDen = den;
}

void QBaseMediaSettings::getSourceProjectFrameRate(unsigned int& num, unsigned int& den)
{
    num = m_frameRateNum;
    den = m_frameRateDen;
}

// Base defaults: default setup succeeds, and the layer init and refresh hooks answer false without
// touching the layer.
bool QBaseMediaSettings::initDefaultSetting() { return true; }
bool QBaseMediaSettings::waterMarkInit(void*) { return false; }
bool QBaseMediaSettings::waterMarkRefresh(void*) { return false; }
bool QBaseMediaSettings::audioBgInit(void*) { return false; }
bool QBaseMediaSettings::audioBgRefresh(void*) { return false; }
bool QBaseMediaSettings::mainFilePlayInit(void*) { return false; }
bool QBaseMediaSettings::mainFilePlayRefresh(void*) { return false; }

bool QBaseMediaSettings::initThirdEffect(QBaseMediaInfo& value)
{
    // Kinds 1, 2 and 3: a subtitle text effect, a vector shape, a text background.
    static const MEDIA::effectDataType flags[] = {MEDIA::SubEffect, MEDIA::VectorGraph, MEDIA::TextBackground};
    // Any other type leaves the effect manager uncreated and still answers true.
    if (value.mThirdEffectType < 1 || value.mThirdEffectType > 3)
        return true;
    QThirdEffectManager* manager = createThirdEffectMgr();
    // Types start at 1, so type 2 picks VectorGraph at index 1.
    manager->setEffectFlags(flags[value.mThirdEffectType - 1]);
    manager->InitForMediaInfo(value);
    return true;
}

// Created once; when the motion manager already exists its mutex is shared now, otherwise
// creatWMMotionMgr shares it later.
QThirdEffectManager* QBaseMediaSettings::createThirdEffectMgr()
{
    if (!m_thirdEffect) {
        m_thirdEffect = new QThirdEffectManager;
        if (m_motion)
            m_thirdEffect->setMotionMutex(m_motion->getMutexObject());
    }
    return m_thirdEffect;
}
// Created once and handed this setting; it gets the motion mutex only if the motion manager
// already exists at this moment.
QMediaHeadTailEffectManager* QBaseMediaSettings::createHeadTailEffectMgr()
{
    if (!m_headTail) {
        m_headTail = new QMediaHeadTailEffectManager(this);
        if (m_motion)
            m_headTail->setMutexObject(m_motion->getMutexObject());
    }
    return m_headTail;
}

// With neither an effect manager nor a head/tail manager nothing depends on the block's time.
bool QBaseMediaSettings::refreshMediaTime(void*) { return false; }

bool QBaseMediaSettings::isSupperWMMotionMgr() { return true; }
// Made at most once and only when supported; a new manager is filled at once with the media and
// then the combined settings.
void QBaseMediaSettings::creatWMMotionMgr()
{
    if (!isSupperWMMotionMgr() || m_motion)
        return;
    m_motion = new QWatermarkMotionManager(this);
    // The layer callback drives the effect engines under the motion mutex.
    if (m_thirdEffect)
        m_thirdEffect->setMotionMutex(m_motion->getMutexObject());
    m_motion->synchrMediaSetting();
    m_motion->synchrCombinedSetting();
}

void QBaseMediaSettings::synchrMediaSettingToMotionMgr()
{
    // Does nothing before creatWMMotionMgr; media and combined settings are pushed in that order
    // whenever a record changes.
    if (m_motion) {
        m_motion->synchrMediaSetting();
        m_motion->synchrCombinedSetting();
    }
}

void QBaseMediaSettings::synchrEffectToMotionMgr()
{
    // Hands over the head/tail manager, which may still be null.
    if (m_motion)
        m_motion->setHeadTailEffectMgr(m_headTail);
}
// Follows block, combiner parent, the parent's settings and its current image record; any missing
// link gives null, which callers treat as not combined. The parent's settings data is taken as a
// QBaseMediaSettings, and reading it creates an empty image record on the parent if it had none
// yet.
QImageWatermarkInfo* QBaseMediaSettings::getCombindImageInfo()
{
    QMediaBlockChunk* parent = m_block ? m_block->getCombinerParent() : nullptr;
    auto* settings = parent ? static_cast<QBaseMediaSettings*>(parent->getMediaSettingData()) : nullptr;
    return settings ? settings->imageWatermarkInfo(false) : nullptr;
}

void QBaseMediaSettings::setMediaChunk(QMediaBlockChunk* block) { m_block = block; }
QMediaBlockChunk* QBaseMediaSettings::getMediaChunk() { return m_block; }

void QBaseMediaSettings::setPlayerTextWatermarkInfo(QTextWatermarkInfo& record)
{
    // Keeps a copy of the last record pushed to the player; the getter answers false until the
    // first push.
    m_playerText = std::make_unique<QTextWatermarkInfo>(record);
}

bool QBaseMediaSettings::getPlayerTextWatermarkInfo(QTextWatermarkInfo& record)
{
    if (!m_playerText)
        return false;
    record = *m_playerText;
    return true;
}

// Pushes the current image record's look, placement, mask and crop onto the layer; false without a
// layer or an image record.
bool QBaseMediaSettings::refreshImageWatermarkSet(void* layer)
{
    QImageWatermarkInfo* r = layer ? imageWatermarkInfo(false) : nullptr;
    if (!r)
        return false;
    const CodecPlayer p = asPlayer(layer);
    PlayerWatermark_SetAlpha(p, int(r->alpha));
    PlayerWatermark_SetScale(p, int(r->scale_x), int(r->scale_y));
    PlayerWatermark_SetMixMode(p, int(r->mix_mode));
    PlayerWatermark_SetBilateral(p, r->bilateral_radius, r->bilateral_blur);
    PlayerWatermark_SetBlurVariance(p, r->blur_variance);
    PlayerWatermark_SetSharpen(p, r->sharpen);
    PlayerWatermark_SetSaturation(p, int(r->saturation));
    PlayerWatermark_SetContrast(p, int(r->contrast));
    PlayerWatermark_SetHue(p, int(r->hue));

    // Brightness is converted and the offset stored back in the record before it is sent.
    r->offset_y = QImageWatermarkInfo::brightnessConvertToOffsety(r->brightness);
    PlayerWatermark_SetBrightness(p, r->offset_y);

    int u = 0, v = 0;
    r->colorBalanceOffsets(u, v);
    PlayerWatermark_SetColorBalance(p, u, v);

    PlayerWatermark_SetLoop(p, r->loop * 2);
    PlayerWatermark_SetAppend(p, r->append);

    // A child of a combined block is placed where the block's rectangle puts it.
    QRNGeometryInfo g;
    g.angle = r->angle;
    g.x = r->xpos;
    g.y = r->ypos;
    g.w = r->width;
    g.h = r->height;
    g.scaleX = r->scale_x;
    g.scaleY = r->scale_y;
    if (const QImageWatermarkInfo* parent = getCombindImageInfo()) {
        double projectWidth = 0;
        double projectHeight = 0;
        projectSize(layer, projectWidth, projectHeight);
        // If the conversion answers false, g keeps the record's own relative values.
        QBaseCombinedMediaManager::calcGeometryToSource(g, parent, int(projectWidth), int(projectHeight));
    }
    double x = g.x;
    double y = g.y;
    // Only the mapped position is used; the size stays as converted.
    if (m_agile) {
        const QRectF placed = m_agile->mapToScreen(g.x, g.y, g.w, g.h);
        x = placed.x();
        y = placed.y();
    }
    PlayerWatermark_SetMirror(p, r->mirror);
    // A vertical flip is drawn as a half turn: 270 becomes 90.
    PlayerWatermark_SetAngle(p, r->vFlip ? (g.angle + 180) % 360 : g.angle);
    // Aligned records are placed by alignment and margins, so the computed position is not sent.
    if (r->usealign) {
        PlayerWatermark_SetAlign(p, r->align);
        PlayerWatermark_SetMarginH(p, r->margin_h);
        PlayerWatermark_SetMarginV(p, r->margin_v);
    } else {
        PlayerWatermark_SetPosition(p, x, y);
    }
    // Size is kept above zero: a zero or negative width reaches the layer as 0.00001.
    PlayerWatermark_SetSize(p, std::max(g.w, 0.00001), std::max(g.h, 0.00001));

    PlayerWatermark_SetMaxSize(p, int(r->max_width), int(r->max_height));
    PlayerWatermark_SetMaskMaxSize(p, int(r->mask_max_width), int(r->mask_max_height));
    PlayerWatermark_SetMaskSmall(p, r->mask_small);

    PlayerWatermark_SetColorKey(p, r->colorKeyMode(), quint32(r->key_color), r->key_threshold, r->key_alpharange);

    PlayerWatermark_SetCropRect(p, r->cropf_left, r->cropf_top, r->cropf_width, r->cropf_height);
    // A mask stream wins over a mask file path.
    if (r->maskStream)
        PlayerWatermark_SetMaskStream(p, r->maskStream);
    else if (!r->maskFilePath.isEmpty())
        PlayerWatermark_SetMaskFile(p, r->maskFilePath.toUtf8().constData());

    PlayerWatermark_SetPadding(p, r->pad_enable, r->pad_color);
    PlayerWatermark_SetAspectRatio(p, int(r->xAspectratio), int(r->yAspectratio));
    return true;
}

void QBaseMediaSettings::projectSize(void* layer, double& width, double& height)
{
    // Zero in either dimension falls back to the layer's video size; the values are unsigned, so
    // the test catches only zero.
    width = m_projectWidth;
    height = m_projectHeight;
    if (width <= 0 || height <= 0) {
        width = Player_GetVideoWidth(asPlayer(layer));
        height = Player_GetVideoHeight(asPlayer(layer));
    }
}

// Measures a text record: pushes it, reads three corners from the layer and takes the edge lengths
// in pixels, so a turned box keeps its true size.
bool QBaseMediaSettings::getTextWatermarkRect(void* layer, QTextWatermarkInfo* record, MEDIA::DSize& size)
{
    if (!refreshTextWatermarkSet(layer, record))
        return false;
    double xs[4] = {0, 0, 0, 0};
    double ys[4] = {0, 0, 0, 0};
    if (!codecYes(PlayerText_GetRect(asPlayer(layer), xs, ys)))
        return false;
    double w = 0;
    double h = 0;
    projectSize(layer, w, h);
    if (w <= 0 || h <= 0)
        return false;
    // Example: corners 0 and 1 apart by 0.1 in x and 0.1 in y on a 1920 by 1080 frame give
    // hypot(192, 108), about 220 pixels, so a width of about 0.115.
    size.width = std::hypot((xs[1] - xs[0]) * w, (ys[1] - ys[0]) * h) / w;
    size.height = std::hypot((xs[2] - xs[0]) * w, (ys[2] - ys[0]) * h) / h;
    return true;
}

// Returns the record in frame geometry when it belongs to a combined block, or an unchanged copy
// otherwise.
QTextWatermarkInfo QBaseMediaSettings::combinedTextCopy(void* layer, QTextWatermarkInfo& current)
{
    QTextWatermarkInfo copy = current;
    const QImageWatermarkInfo* parent = getCombindImageInfo();
    if (!parent)
        return copy;
    double width = 0;
    double height = 0;
    projectSize(layer, width, height);
    if (QBaseCombinedMediaManager::calcGeometryToSource(&copy, parent, int(width), int(height))
        && current.adoptCombinedScale) {
        current.scale_x = copy.scale_x;
        current.scale_y = copy.scale_y;
        current.adoptCombinedScale = false;
    }
    return copy;
}

// Pushes the current text record, remeasuring its box first when an effect reports a refresh, the
// record is marked dirty, or the box is still 0 by 0.
bool QBaseMediaSettings::refreshTextWatermarkSet(void* layer)
{
    QTextWatermarkInfo* current = layer ? textWatermarkInfo(false) : nullptr;
    if (!current)
        return false;
    bool refreshed = false;
    // The refresh flag is read and cleared on the head/tail manager when it is in use, otherwise
    // on the effect manager; with neither, only the record's own state decides.
    if (m_headTail && (m_thirdEffect || !m_headTail->isEmpty())) {
        refreshed = m_headTail->getIsRefresh();
        m_headTail->setIsRefresh(false);
    } else if (m_thirdEffect) {
        refreshed = m_thirdEffect->getIsRefresh();
        m_thirdEffect->setIsRefresh(false);
    }
    if (refreshed || current->sizeDirty || (current->boxWidth == 0 && current->boxHeight == 0)) {
        // Measured at position 0, 0 on a converted copy; a successful measurement clears sizeDirty
        // and resyncs the motion manager.
        QTextWatermarkInfo placed = combinedTextCopy(layer, *current);
        placed.xpos = 0;
        placed.ypos = 0;
        // The layer must outlive the measuring push even if an edit releases it meanwhile.
        const QCodecObjectRef held = QCodecObjectRef::retained(layer);
        MEDIA::DSize box;
        if (getTextWatermarkRect(layer, &placed, box)) {
            current->boxWidth = box.width;
            current->boxHeight = box.height;
            current->sizeDirty = false;
            synchrMediaSettingToMotionMgr();
        }
    }
    // The push uses a fresh converted copy, and that pushed copy is stored before the motion
    // manager's player sync.
    QTextWatermarkInfo pushed = combinedTextCopy(layer, *current);
    // Records place text relative to the frame's centre.
    pushed.xpos += 0.5;
    pushed.ypos += 0.5;
    const bool ok = refreshTextWatermarkSet(layer, &pushed);
    setPlayerTextWatermarkInfo(pushed);
    if (m_motion)
        m_motion->synchrMediaPlayerSetting();
    return ok;
}

// Pushes one text record onto the layer; when an effect refreshes the text, the whole record is
// replaced by the animated copy, so callers pass a copy they can lose.
bool QBaseMediaSettings::refreshTextWatermarkSet(void* layer, QTextWatermarkInfo* r)
{
    if (!layer || !r)
        return false;
    const CodecPlayer p = asPlayer(layer);
    double projectWidth = 0;
    double projectHeight = 0;
    projectSize(layer, projectWidth, projectHeight);
    const int a = r->drawingAngle();
    double x = r->xpos;
    double y = r->ypos;
    if (r->usealign) {
        PlayerText_SetAlign(p, r->text_align);
        PlayerText_SetMarginH(p, r->margin_h);
        PlayerText_SetMarginV(p, r->margin_v);
    } else {
        // An effect that places the text itself keeps the anchor where the record puts it.
        if (!m_thirdEffect || m_thirdEffect->getTextAlignmentEnable())
            r->alignedAnchor(projectWidth, projectHeight, x, y);
        PlayerText_SetPosition(p, x, y);
    }

    // A head/tail manager with effects takes precedence over the effect manager; the animated copy
    // carries the frame size, the rate and the block's play window.
    const bool headTail = m_headTail && !m_headTail->isEmpty();
    if (m_thirdEffect || headTail) {
        // The effect animates the text: the layer gets the effect's ASS text instead.
        QTextWatermarkInfo animated = *r;
        animated.xpos = x;
        animated.ypos = y;
        animated.projectWidth = qint32(projectWidth);
        animated.projectHeight = qint32(projectHeight);
        animated.frameRateNum = qint32(m_frameRateNum);
        animated.frameRateDen = qint32(m_frameRateDen);
        animated.blockStart = m_block ? m_block->getPlayStartTime() : 0;
        animated.blockLength = m_block ? m_block->getPlayDuration() : 0;
        if (headTail ? m_headTail->refreshEffectTextInfo(animated) : m_thirdEffect->refreshEffectTextInfo(animated))
            *r = animated;
    }

    // A combined child's time is offset by its parent's start: a parent at 10 s and a child at 2 s
    // put the source range at 12 s.
    if (m_block) {
        qint64 start = m_block->getPlayStartTime();
        if (QMediaBlockChunk* parent = m_block->getCombinerParent())
            start += parent->getPlayStartTime();
        PlayerWatermark_SetSourceRange(p, start, m_block->getPlayDuration());
        PlayerText_SetValue01(p, 0, r->displayOffset + start);
    } else {
        PlayerText_SetValue01(p, 0, r->displayOffset);
    }

    PlayerText_SetText(p, r->text.constData());
    PlayerText_SetAlpha(p, int(r->alpha));
    PlayerText_SetScale(p, int(r->scale_x * m_wkTextResScale), int(r->scale_y * m_wkTextResScale));
    PlayerText_SetTopmost(p, r->topmost);
    PlayerText_SetAssType(p, r->asstype);
    QString fontName = r->font_name;
    // One leading '@' is removed before the name goes to the layer.
    if (fontName.startsWith(QLatin1Char('@')))
        fontName.remove(0, 1);
    PlayerText_SetFontName(p, fontName.toUtf8().constData());
    // The font file is the record's own, else the default font file for the single name "Arial
    // Unicode MS" when s_bHaveDefFont is false and that file exists; otherwise null.
    QByteArray fontFile;
    if (!r->font_file.isEmpty())
        fontFile = r->font_file.toUtf8();
    else if (r->font_name == QLatin1String("Arial Unicode MS") && !QTextWatermarkInfo::s_bHaveDefFont
             && !QTextWatermarkInfo::s_defaultFontFile.isEmpty()
             && QFileInfo::exists(QTextWatermarkInfo::s_defaultFontFile))
        fontFile = QTextWatermarkInfo::s_defaultFontFile.toUtf8();
    PlayerText_SetFontFile(p, utf8OrNull(fontFile));

    PlayerText_SetSize(p, int(r->text_size));
    PlayerText_SetBold(p, r->text_bold);
    PlayerText_SetItalic(p, r->text_italic);
    PlayerText_SetUnderline(p, r->text_underline);
    PlayerText_SetStrikeout(p, r->text_strikeout);
    PlayerText_SetAngle(p, a);
    PlayerText_SetColor(p, quint32(r->text_color));
    PlayerText_SetShadowColor(p, quint32(r->shadow_color));
    PlayerText_SetOutlineColor(p, quint32(r->outline_color));
    PlayerText_SetShadowOffset(p, r->shadow_offset);
    PlayerText_SetOutlineSize(p, r->outline_size);
    PlayerText_SetShadowDirection(p, r->text_angle + r->shadow_angle - 45);
    PlayerText_SetOutlineBlur(p, int(r->outline_blur * 5));
    PlayerText_SetShadowBlur(p, int(r->shadow_blur * 5));
    PlayerText_SetSpacingH(p, r->spacing_h);
    PlayerText_SetSpacingV(p, r->spacing_v);
    return true;
}

// Pushes the audio background record and enables the layer, then its volume envelope; the answer
// is the envelope's.
bool QBaseMediaSettings::refreshAudioBackgroundSet(void* layer)
{
    QAudioBackgroundInfo* r = layer ? audioBackgroundInfo(false) : nullptr;
    if (!r)
        return false;
    const CodecPlayer p = asPlayer(layer);
    PlayerAudioBg_SetLoop(p, r->loop * 2);
    PlayerAudioBg_SetEnable(p, 1);
    PlayerAudioBg_SetDenoise(p, int(r->den_mode), r->den_param);
    PlayerAudioBg_SetVocal(p, int(r->voc_mode), r->voc_param);
    PlayerAudioBg_SetValue01(p, r->reservedLong, r->reservedInt);
    const int bands = int(r->heldEqCount());
    // With no held bands the equalizer gets null arrays and a count of 0.
    PlayerAudioBg_SetEqualizer(p, bands ? r->eq_hz.data() : nullptr, bands ? r->eq_db.data() : nullptr, bands);
    PlayerAudioBg_SetRate(p, int(r->rate));
    return refreshAudioMultiVolume(layer);
}

bool QBaseMediaSettings::refreshAudioMultiVolume(void* layer)
{
    // Needs the block: the envelope's six time and volume points are derived from its play
    // duration.
    QAudioBackgroundInfo* r = layer && m_block ? audioBackgroundInfo(false) : nullptr;
    if (!r)
        return false;
    int64_t times[6];
    int32_t volumes[6];
    r->volumeEnvelope(m_block->getPlayDuration(), times, volumes);
    const CodecPlayer p = asPlayer(layer);
    PlayerAudioBg_SetVolumeMode(p, 1);
    PlayerAudioBg_SetVolumePoints(p, times, volumes, 6);
    return true;
}

// Pushes the main file record: stream choices first, then video, audio and subtitle values.
bool QBaseMediaSettings::refreshMainFilePlaySet(void* layer)
{
    QMainFilePlayInfo* r = layer ? mainFilePlayInfo(false) : nullptr;
    if (!r)
        return false;
    const CodecPlayer p = asPlayer(layer);

    QMainStreamInfo& s = r->streams;
    // A program change reselects the video, audio and subtitle streams too; otherwise each is
    // reselected only when its own flag is set.
    if (s.programChanged)
        Player_SelectProgram(p, s.programIndex);
    if (s.programChanged || s.videoChanged)
        Player_SelectVideoStream(p, s.videoIndex);
    if (s.programChanged || s.audioChanged)
        Player_SelectAudioStream(p, s.audioIndex);
    // An external subtitle takes the place of a subtitle stream selection.
    if (s.externalSubtitle)
        PlayerSubtitle_SetExternal(p, 1);
    else if (s.programChanged || s.subtitleChanged)
        PlayerSubtitle_SelectStream(p, s.subtitleIndex);
    // Every change flag is cleared so the next refresh does not reselect.
    s.subtitleChanged = 0;
    s.streamsChanged = s.programChanged = s.videoChanged = s.audioChanged = false;

    QMainVideoInfo& v = r->video;
    Player_SetValue01(p, v.videoValue01);
    PlayerMain_SetValue01(p, v.videoValue02);
    PlayerMain_SetValue02(p, v.videoValue03);
    PlayerMain_SetValue03(p, v.videoText.isNull() ? nullptr : v.videoText.constData());
    PlayerMain_SetValue04(p, v.videoPair[0], v.videoPair[1]);
    PlayerMain_SetValue05(p, v.videoReal1);
    PlayerMain_SetValue06(p, v.videoReal2);
    // The brightness offset is stored back in the record, as for images.
    v.offset_y = QImageWatermarkInfo::brightnessConvertToOffsety(v.brightness);
    PlayerMain_SetBrightness(p, v.offset_y);
    PlayerMain_SetSaturation(p, v.saturation);
    PlayerMain_SetContrast(p, v.contrast);
    PlayerMain_SetHue(p, v.hue);
    PlayerMain_SetValue07(p, v.videoPair2[0], v.videoPair2[1]);
    PlayerMain_SetRotation(p, v.rotation);
    PlayerMain_SetFlip(p, v.flip);
    PlayerMain_SetValue08(p, v.videoValue08);
    PlayerMain_SetAspectMode(p, v.aspectMode, int(v.aspectValue));
    // Each crop rectangle is set right after selecting its slot, 0 then 1.
    PlayerMain_SelectCropSlot(p, 0);
    PlayerMain_SetCropRect(p, v.cropRect1[0], v.cropRect1[1], v.cropRect1[2], v.cropRect1[3]);
    PlayerMain_SelectCropSlot(p, 1);
    PlayerMain_SetCropRect(p, v.cropRect2[0], v.cropRect2[1], v.cropRect2[2], v.cropRect2[3]);

    QMainAudioInfo& a = r->audio;
    PlayerMain_SetAudioValue01(p, a.audioText.isNull() ? nullptr : a.audioText.constData());
    Player_SetVolume(p, a.volume);
    PlayerMain_SetAudioValue02(p, a.audioValue02);
    PlayerMain_SetRate(p, a.rate);
    PlayerMain_SetAudioValue03(p, a.audioValue03);
    PlayerMain_SetAudioValue04(p, a.audioValue04);
    PlayerMain_SetDenoise(p, a.den_mode, a.den_param);
    PlayerMain_SetVocal(p, a.voc_mode, a.voc_param);
    PlayerMain_SetAudioValue05(p, a.audioPairFirst, a.audioPairSecond);
    const int bands = int(a.heldEqCount());
    PlayerMain_SetEqualizer(p, bands ? a.eq_hz.data() : nullptr, bands ? a.eq_db.data() : nullptr, bands);

    QMainSubtlInfo& t = r->subtitle;
    PlayerSubtitle_SetAlpha(p, t.alpha);
    PlayerSubtitle_SetValue01(p, t.subtlPair[0], t.subtlPair[1]);
    PlayerSubtitle_SetValue02(p, t.subtlValue02);
    const QByteArray fontName = t.font_name.toUtf8();
    PlayerSubtitle_SetFontName(p, utf8OrNull(fontName));
    PlayerSubtitle_SetFontFile(p, utf8OrNull(fontName));
    PlayerSubtitle_SetFontSize(p, t.text_size);
    PlayerSubtitle_SetBold(p, t.text_bold);
    PlayerSubtitle_SetItalic(p, t.text_italic);
    PlayerSubtitle_SetUnderline(p, t.text_underline);
    PlayerSubtitle_SetStrikeout(p, t.text_strikeout);
    PlayerSubtitle_SetAngle(p, t.text_angle);
    PlayerSubtitle_SetValue03(p, t.subtlValue03);
    PlayerSubtitle_SetValue04(p, t.subtlValue04);
    PlayerSubtitle_SetValue05(p, t.subtlValue05);
    PlayerSubtitle_SetValue06(p, t.subtlValue06);
    PlayerSubtitle_SetValue08(p, t.subtlReal08);
    PlayerSubtitle_SetValue09(p, t.subtlReal09);
    PlayerSubtitle_SetShadowDirection(p, t.text_angle + t.shadow_angle - 45);
    PlayerSubtitle_SetOutlineBlur(p, int(t.outline_blur * 5));
    PlayerSubtitle_SetShadowBlur(p, int(t.shadow_blur * 5));
    PlayerSubtitle_SetValue10(p, t.subtlReal10);
    PlayerSubtitle_SetValue11(p, t.subtlReal11);
    PlayerSubtitle_SetValue12(p, t.subtlReal12);
    PlayerSubtitle_SetValue13(p, t.subtlReal13);
    PlayerSubtitle_SetValue14(p, t.subtlReal14a);
    PlayerSubtitle_SetValue14(p, t.subtlReal14b);
    return true;
}

// Loads the image record from the value: its own record whole if it has one, else a record built
// from the file path and memory buffer; the default record is filled afterwards.
bool QBaseMediaSettings::fillImage(QBaseMediaInfo& value, MemorySource source)
{
    QImageWatermarkInfo* image = imageWatermarkInfo(false);
    if (!image)
        return false;
    QImageWatermarkInfo own;
    if (value.getImageWatermarkInfo(own, false)) {
        *image = own;
    } else {
        image->filePath = QString::fromUtf8(value.mFilePath);
        QCodecStreamRef stream = openMemory(value.mMediaData);
        // PlainStream skips the key selector.
        if (stream && image->stream_key && source != MemorySource::PlainStream)
            Stream_SetKeySelector(stream, image->stream_key);
        // SourcePlayer wraps the stream in a new player and keeps only the player; if that player
        // cannot be made, no source is stored.
        if (stream && source == MemorySource::SourcePlayer) {
            const QCodecObjectRef player = QCodecObjectRef::adopted(Player_Create(65));
            if (player) {
                Player_SetOption(asPlayer(player), 1, -1);
                Player_OpenSourceStream(asPlayer(player), stream);
                image->sourcePlayer = player;
            }
        } else if (stream) {
            image->sourceStream = stream;
        }
    }
    fillDefaultImage(value);
    return true;
}

// Like fillImage, but the memory stream always gets the key selector when a key is set and is
// stored as a stream.
bool QBaseMediaSettings::fillAudio(QBaseMediaInfo& value)
{
    QAudioBackgroundInfo* audio = audioBackgroundInfo(false);
    if (!audio)
        return false;
    QAudioBackgroundInfo own;
    if (value.getAudioBgInfo(own, false)) {
        *audio = own;
    } else {
        audio->filePath = QString::fromUtf8(value.mFilePath);
        QCodecStreamRef stream = openMemory(value.mMediaData);
        if (stream && audio->stream_key)
            Stream_SetKeySelector(stream, audio->stream_key);
        audio->sourceStream = stream;
    }
    fillDefaultAudio(value);
    return true;
}

// The default record is the value's own default when it has one, otherwise a copy of the current
// record.
void QBaseMediaSettings::fillDefaultImage(QBaseMediaInfo& value)
{
    QImageWatermarkInfo* byDefault = imageWatermarkInfo(true);
    if (byDefault && !value.getImageWatermarkInfo(*byDefault, true))
        *byDefault = *imageWatermarkInfo(false);
}

void QBaseMediaSettings::fillDefaultAudio(QBaseMediaInfo& value)
{
    QAudioBackgroundInfo* byDefault = audioBackgroundInfo(true);
    if (byDefault && !value.getAudioBgInfo(*byDefault, true))
        *byDefault = *audioBackgroundInfo(false);
}

void QBaseMediaSettings::fillDefaultText(QBaseMediaInfo& value)
{
    QTextWatermarkInfo* byDefault = textWatermarkInfo(true);
    if (byDefault && !value.getTextWatermarkInfo(*byDefault, true))
        *byDefault = *textWatermarkInfo(false);
}

QCodecStreamRef QBaseMediaSettings::openFileStream(const QString& path, const QString& reversePath, bool reverse,
                                                   quint32 keySelector, bool& reversed)
{
    // The reverse file is used only when asked for, named and present; reversed tells the caller
    // which file was opened.
    reversed = reverse && !reversePath.isEmpty() && QFileInfo::exists(reversePath);
    const QString& file = reversed ? reversePath : path;
    // No path gives an empty reference.
    if (file.isEmpty())
        return {};
    return QCodecStreamRef::adopted(QRNMediaInterface::createDecryptStream(file, keySelector));
}

// Binds the image source with the precedence player, then stream, then a file opened now; the
// image layer must be present, since the record is used without a check.
void QBaseMediaSettings::setImageSource(void* layer)
{
    QImageWatermarkInfo* r = imageWatermarkInfo(false);
    const CodecPlayer p = asPlayer(layer);
    if (r->sourcePlayer) {
        PlayerWatermark_SetSourcePlayer(p, asPlayer(r->sourcePlayer));
    } else if (r->sourceStream) {
        PlayerWatermark_SetSourceStream(p, r->sourceStream);
    } else {
        bool reversed = false;
        const QCodecStreamRef stream = openFileStream(r->filePath, r->reverseFilePath, r->bReverse, r->stream_key,
                                                      reversed);
        if (stream && reversed)
            PlayerWatermark_SetReverseSource(p, stream, 1, 0);
        else if (stream)
            PlayerWatermark_SetSourceStream(p, stream);
    }
}

// Same precedence as setImageSource, for the audio background.
void QBaseMediaSettings::setAudioSource(void* layer)
{
    QAudioBackgroundInfo* r = audioBackgroundInfo(false);
    const CodecPlayer p = asPlayer(layer);
    if (r->sourceObject) {
        PlayerAudioBg_SetSourcePlayer(p, asPlayer(r->sourceObject));
    } else if (r->sourceStream) {
        PlayerAudioBg_SetSourceStream(p, r->sourceStream);
    } else {
        bool reversed = false;
        const QCodecStreamRef stream = openFileStream(r->filePath, r->reverseFilePath, r->bReverse, r->stream_key,
                                                      reversed);
        if (stream && reversed)
            PlayerAudioBg_SetReverseSource(p, stream, 1, 0);
        else if (stream)
            PlayerAudioBg_SetSourceStream(p, stream);
    }
}
