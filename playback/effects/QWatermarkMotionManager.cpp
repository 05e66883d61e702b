/*
 * Computes, for each frame, one block's layer placement, opacity, filters and mask, and writes
 * them into the codec library's layer frame. The synchr methods and the transition and
 * motion-media add and remove methods work under the recursive motion mutex. Each frame procedure
 * first copies the neighbours' change parameters, then takes its own mutex and builds m_change
 * from the record, combined parent, keyframes and combiner. It copies the result and unlocks
 * before touching the layer. That copy owns the frame's mask buffers, which sendMask frees. Text
 * is tried first, and the image path runs only when the text procedure finds no text record.
 */
#include "playback/effects/QWatermarkMotionManager.h"

#include "effects/motion/IWatermarkMotioner.h"
#include "effects/motion/WMMotionCombiner.h"
#include "playback/effects/QBaseCombinedMediaManager.h"
#include "playback/effects/QMediaHeadTailEffectManager.h"
#include "media/setting/RNVFPluginManager.h"
#include "platform/codec/Codrava.h"
#include "playback/effects/QKeyframingMotions.h"
#include "playback/effects/QTransitionMotionSetting.h"
#include "playback/effects/QBaseAgileSettings.h"
#include "playback/values/QBaseMediaInfo.h"
#include "playback/effects/QBaseMediaSettings.h"
#include "playback/values/QImageWatermarkInfo.h"
#include "playback/values/QTextWatermarkInfo.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTLMediaChunk.h"

#include <QMutexLocker>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// The effect name under which every filter buffer below is installed.
const char* const kImageFilter = "ImageFilter";

// The grey palette of mask frames: entry i is i, i, i, 255. Shared by every frame.
const unsigned char* greyPalette()
{
    // Built once on the first call; 256 entries of four bytes make the 1024 bytes sendMask passes
    // as the palette plane.
    static const auto table = [] {
        static unsigned char bytes[1024];
        for (int i = 0; i < 256; ++i) {
            bytes[4 * i] = bytes[4 * i + 1] = bytes[4 * i + 2] = static_cast<unsigned char>(i);
            bytes[4 * i + 3] = 255;
        }
        return bytes;
    }();
    return table;
}

int stride64(int width)
{
    // Rounds up to a multiple of 64: width 1000 gives 1024, 64 stays 64, and a negative width
    // gives 0.
    return (std::max(width, 0) + 63) / 64 * 64;
}

// Clears what a frame's masks leave behind in the change parameters.
void clearMasks(WM_MN::WMMotionChangeParam& c)
{
    // Only forgets pointers and frees nothing, so it is used on copies whose buffers belong
    // elsewhere or after sendMask has freed them.
    c.mask = nullptr;
    c.maskSize = 0;
    c.maskStride = 0;
    c.maskUsed = false;
    c.picture = nullptr;
    c.pictureWidth = c.pictureHeight = c.pictureStride = 0;
    c.pictureFree = nullptr;
}

// A buffer of the mask's size filled with 255 (fully shown); false when it cannot be had.
bool allocateMask(WM_MN::WMMotionChangeParam& c, int height, int stride, int extra)
{
    // For example, height 720, stride 1280 and extra 1024 give 922624 bytes; text masks pass 1024
    // extra bytes, image masks none.
    const size_t size = size_t(std::max(height, 0)) * size_t(stride) + size_t(extra);
    // A zero size still asks for one byte, so a null result always means failure.
    auto* buffer = static_cast<unsigned char*>(std::malloc(size ? size : 1));
    if (!buffer) {
        qWarning("error::data malloc fail \n");
        return false;
    }
    std::memset(buffer, 255, size);
    c.mask = buffer;
    c.maskSize = int(size);
    c.maskStride = stride;
    c.maskUsed = false;
    return true;
}

// Hands the frame's mask to the layer (or none) and frees what the frame allocated.
void sendMask(void* lf, WM_MN::WMMotionChangeParam& c, int width, int height, bool text)
{
    // A buffer counts only when the combiner marked it used, and a picture takes precedence over
    // the buffer.
    const bool drawn = c.maskUsed && c.mask;
    if (drawn || c.picture) {
        CodecFrame mask = MediaFrame_Create();
        MediaFrame_SetTime(mask, 0);
        MediaFrame_SetPixelFormat(mask, 8);
        if (c.picture) {
            MediaFrame_SetSize(mask, c.pictureWidth, c.pictureHeight);
            MediaFrame_SetPlane(mask, 0, c.picture, c.pictureStride);
        } else {
            MediaFrame_SetSize(mask, width, height);
            MediaFrame_SetPlane(mask, 0, c.mask, c.maskStride);
        }
        MediaFrame_SetPlane(mask, 1, greyPalette(), 1024);
        if (text) {
            LayerFrame_SetTextMaskOffset(lf, c.maskOffsetX, c.maskOffsetY);
            LayerFrame_SetTextMaskScale(lf, c.maskScaleX, c.maskScaleY);
            LayerFrame_SetTextMask(lf, mask);
        } else {
            LayerFrame_SetMaskOffset(lf, c.maskOffsetX, c.maskOffsetY);
            LayerFrame_SetMaskScale(lf, c.maskScaleX, c.maskScaleY);
            LayerFrame_SetMask(lf, mask);
        }
        // The frame is released right after it is handed to the layer; the buffers are freed below
        // whichever branch ran.
        MediaFrame_Release(mask);
    } else if (text) {
        LayerFrame_SetTextMask(lf, nullptr);
    } else {
        LayerFrame_SetMask(lf, nullptr);
    }
    // The buffer is freed even when it was never used; a picture is freed only through its own
    // free function.
    std::free(c.mask);
    if (c.picture && c.pictureFree)
        c.pictureFree(c.picture);
    clearMasks(c);
}

// Rounds half away from zero.
double snap(double v)
{
    // For example, 2.5 gives 3 and -2.5 gives -3.
    return double(std::llround(v));
}

} // namespace

QWatermarkMotionManager::QWatermarkMotionManager(QBaseMediaSettings* settings)
    : m_settings(settings)
    , m_combiner(std::make_unique<WMMotionCombiner>())
{
}

QWatermarkMotionManager::~QWatermarkMotionManager()
{
    // The combiner goes first, before the transitions and motions whose motioners were added to it
    // are deleted.
    m_combiner.reset();
    delete m_head;
    delete m_tail;
    delete m_keyframing;
    m_parentImage.reset();
    m_image.reset();
    m_text.reset();
    m_playerText.reset();
    qDeleteAll(m_motions);
    // Filter buffers go back to the plugin manager that handed them out.
    if (m_filterBuffer)
        RNVFPluginManager::GetInstance()->ReleaseParamBuffer(m_filterBuffer);
    if (m_filterGroup)
        RNVFPluginManager::GetInstance()->ReleaseFilterGroupParam(m_filterGroup);
}

void QWatermarkMotionManager::synchrMediaSetting()
{
    QMutexLocker lock(&m_mutex);
    m_agile = nullptr;
    // Without settings, or without either record, both copies are dropped and no agile object is
    // kept for the render thread.
    if (!m_settings) {
        m_image.reset();
        m_text.reset();
        return;
    }
    QImageWatermarkInfo image;
    QTextWatermarkInfo text;
    const bool hasImage = m_settings->getImageWatermarkInfo(image, false);
    const bool hasText = m_settings->getTextWatermarkInfo(text, false);
    if (!hasImage && !hasText) {
        m_image.reset();
        m_text.reset();
        return;
    }
    // The agile object is kept only while at least one record exists.
    m_agile = m_settings->getAgileSettingObject();
    if (hasImage)
        m_image = std::make_unique<QImageWatermarkInfo>(image);
    if (hasText)
        m_text = std::make_unique<QTextWatermarkInfo>(text);
}

void QWatermarkMotionManager::synchrCombinedSetting()
{
    QMutexLocker lock(&m_mutex);
    QMediaBlockChunk* block = m_settings ? m_settings->getMediaChunk() : nullptr;
    // The dynamic_cast gives null for any parent that is not a timeline chunk, and then the parent
    // copy is dropped.
    auto* parent = dynamic_cast<QTLMediaChunk*>(block ? block->getCombinerParent() : nullptr);
    auto* parentSettings = parent ? static_cast<QBaseMediaSettings*>(parent->getMediaSettingData()) : nullptr;
    QImageWatermarkInfo image;
    if (parentSettings && parentSettings->getImageWatermarkInfo(image, false))
        m_parentImage = std::make_unique<QImageWatermarkInfo>(image);
    else
        m_parentImage.reset();
}

void QWatermarkMotionManager::synchrMediaPlayerSetting()
{
    QMutexLocker lock(&m_mutex);
    QTextWatermarkInfo text;
    // When present, this record supplies the text and its type in textMotionFrameProc; geometry
    // still comes from the block's own text record.
    if (m_settings && m_settings->getPlayerTextWatermarkInfo(text))
        m_playerText = std::make_unique<QTextWatermarkInfo>(text);
    else
        m_playerText.reset();
}

void QWatermarkMotionManager::setHeadTailEffectMgr(QMediaHeadTailEffectManager* manager)
{
    QMutexLocker lock(&m_mutex);
    m_headTail = manager;
    // The head and tail manager locks this same recursive mutex.
    if (m_headTail)
        m_headTail->setMutexObject(&m_mutex);
}

void QWatermarkMotionManager::setSourceProjectFrameRate(unsigned int num, unsigned int den)
{
    m_frameRateNum = num;
    m_frameRateDen = den;
}

bool QWatermarkMotionManager::getPartnerMotionChangeParam(bool head, WM_MN::WMMotionChangeParam& copy)
{
    QWatermarkMotionManager* partner = nullptr;
    {
        QMutexLocker lock(&m_mutex);
        QTransitionMotionSetting* transition = head ? m_head : m_tail;
        QBaseMediaSettings* settings = transition ? transition->getPartnerMediaSettings() : nullptr;
        partner = settings ? settings->watermarkMotionMgr() : nullptr;
    }
    // A missing partner, or a block that is its own partner, yields no copy.
    if (!partner || partner == this)
        return false;
    // Only the partner's mutex is held while its values are copied: two motion mutexes held
    // at once by two render threads could deadlock.
    QMutexLocker lock(&partner->m_mutex);
    // The copy briefly carries the partner's mask pointers, which are cleared before the lock is
    // released.
    copy = partner->m_change;
    // Its masks belong to its own frame and are freed there.
    clearMasks(copy);
    return true;
}

QKeyframingMotions* QWatermarkMotionManager::keyframingMotions()
{
    QMutexLocker lock(&m_mutex);
    // Created on first use with the shared mutex and the block's settings as partner; the same
    // creation is repeated inline where the mutex is already held.
    if (!m_keyframing) {
        m_keyframing = new QKeyframingMotions(14, &m_mutex);
        m_keyframing->setPartnerMediaSettings(m_settings);
    }
    return m_keyframing;
}

QTransitionMotionSetting* QWatermarkMotionManager::addTransition(QBaseMediaInfo& value, bool head)
{
    QMutexLocker lock(&m_mutex);
    QTransitionMotionSetting*& side = head ? m_head : m_tail;
    // An existing transition is returned unchanged and the new value is ignored, so a side's
    // motioner is added to the combiner only once.
    if (!side) {
        side = new QTransitionMotionSetting(value.mMediaType, &m_mutex);
        side->initSettings(value);
        m_combiner->AddMotioner(side->watermarkMotioner());
    }
    return side;
}

void QWatermarkMotionManager::removeTransition(bool head)
{
    QMutexLocker lock(&m_mutex);
    QTransitionMotionSetting*& side = head ? m_head : m_tail;
    if (!side)
        return;
    // Removed from the combiner before being deleted, so the combiner never keeps a freed
    // motioner.
    m_combiner->RemoveMotioner(side->watermarkMotioner());
    delete side;
    side = nullptr;
}

QVideoMotionSetting* QWatermarkMotionManager::addMotionMedia(QBaseMediaInfo& value)
{
    QMutexLocker lock(&m_mutex);
    // Owned by m_motions until removeMotionMedia or the destructor deletes it.
    auto* setting = new QVideoMotionSetting(value.mMediaType, &m_mutex);
    setting->initSettings(value);
    m_combiner->AddMotioner(setting->watermarkMotioner());
    m_motions.append(setting);
    return setting;
}

void QWatermarkMotionManager::removeMotionMedia(QVideoMotionSetting* setting)
{
    QMutexLocker lock(&m_mutex);
    m_motions.removeOne(setting);
    if (!setting)
        return;
    m_combiner->RemoveMotioner(setting->watermarkMotioner());
    delete setting;
}

void QWatermarkMotionManager::addMotionSetting(QVideoMotionSetting* setting)
{
    // Only registers the setting's motioner, without the lock and without taking ownership; the
    // caller keeps the setting.
    if (setting)
        m_combiner->AddMotioner(setting->watermarkMotioner());
}

void QWatermarkMotionManager::removeMotionSetting(QVideoMotionSetting* setting)
{
    if (setting)
        m_combiner->RemoveMotioner(setting->watermarkMotioner());
}

template <class Record>
bool QWatermarkMotionManager::placeInCombinedParent(Record& record, int& alpha, quint64 time, int W, int H)
{
    if (!m_parentImage)
        return false;
    // The parent record is copied so the keyframes at this time change only the copy.
    QImageWatermarkInfo parent = *m_parentImage;
    if (!m_keyframing) {
        m_keyframing = new QKeyframingMotions(14, &m_mutex);
        m_keyframing->setPartnerMediaSettings(m_settings);
    }
    const bool keyframed = m_keyframing->getCombinedParentWatermarkParam(parent, time);
    QBaseCombinedMediaManager::calcGeometryToSource(&record, &parent, W, H);
    // The child's alpha is scaled by the parent's in integer steps: 200 with a parent of 128 gives
    // 25600 / 255 = 100.
    alpha = alpha * int(parent.alpha) / 255;
    return keyframed;
}

int QWatermarkMotionManager::textMotionFrameProc(void*, void* lf, int, void* frame)
{
    // A return of 0 lets watermarkMotionFrameProc try the image path; 1 means the text layer was
    // set.
    if (!m_combiner)
        return 0;
    const CodecFrame f = static_cast<CodecFrame>(frame);
    // Negative times and durations from the frame are taken as 0.
    const quint64 t = quint64(std::max<int64_t>(MediaFrame_GetTime(f), 0));
    const quint64 d = quint64(std::max<int64_t>(MediaFrame_GetDuration(f), 0));
    const int W = MediaFrame_GetWidth(f);
    const int H = MediaFrame_GetHeight(f);
    const int stride = stride64(W);
    // This factor scales both the play resolution set below and the text size sent to the layer.
    const int k = QBaseMediaSettings::getWkTextResScale();

    // Taken before the own mutex: a partner is only ever read under its own.
    WM_MN::WMMotionChangeParam headPartner, tailPartner;
    const bool hasHead = getPartnerMotionChangeParam(true, headPartner);
    const bool hasTail = getPartnerMotionChangeParam(false, tailPartner);

    QMutexLocker lock(&m_mutex);
    if (!m_text)
        return 0;
    QTextWatermarkInfo T = *m_text;
    // These are the record's own scales before placement, so later ratios measure how far
    // placement, keyframes and motions scaled the text.
    const double s0x = T.scale_x;
    const double s0y = T.scale_y;
    int alpha = int(T.alpha);
    const bool parentKeyframed = placeInCombinedParent(T, alpha, t, W, H);

    // Written in place so a partner copying m_change sees this frame's values.
    WM_MN::WMMotionChangeParam& c = m_change;
    c.x = T.xpos;
    c.y = T.ypos;
    c.width = T.scale_x;
    c.height = T.scale_y;
    c.alpha = alpha;
    c.angle = T.text_angle;
    c.isText = true;
    const QTextWatermarkInfo& source = m_playerText ? *m_playerText : T;
    c.text = std::string(source.text.constData(), size_t(source.text.size()));
    c.assType = source.asstype;
    c.playResX = 384 * k;
    c.playResY = 288 * k;
    c.primaryColour = c.secondaryColour = quint32(T.text_color);
    c.outlineColour = quint32(T.outline_color);
    c.backColour = quint32(T.shadow_color);
    c.maskWidth = W;
    c.maskHeight = H;
    // Pointers left from the previous frame are only forgotten; that frame freed its buffers
    // through its own copy.
    clearMasks(c);

    // Keyframes and motions are skipped only when the combiner uses masks and the buffer could not
    // be had; the text is still drawn.
    const bool animate = !m_combiner->IsUseMask() || allocateMask(c, H, stride, 1024);
    if (animate && m_keyframing)
        m_keyframing->ExecuteWatermarkParam(c, t, true);
    c.x += 0.5;
    c.y += 0.5;
    if (animate) {
        const double savedW = c.width;
        const double savedH = c.height;
        // The combiner works on box sizes, and the scales are restored after it: box width 0.4,
        // record scale 1.0 and a keyframed scale of 1.5 give 0.6.
        c.width = s0x != 0 ? T.boxWidth * c.width / s0x : 0;
        c.height = s0y != 0 ? T.boxHeight * c.height / s0y : 0;
        m_combiner->ExecuteWatermarkParam(c, hasHead ? &headPartner : nullptr, hasTail ? &tailPartner : nullptr, t, d);
        c.width = savedW;
        c.height = savedH;
    }
    // The frame's own copy: the masks it allocated go with it, so a partner copying these
    // values meanwhile never sees a buffer that is about to be freed.
    WM_MN::WMMotionChangeParam sent = c;
    clearMasks(c);
    // The head and tail manager and the frame rate are read while locked and used only after
    // unlocking.
    QMediaHeadTailEffectManager* headTail = m_headTail && !m_headTail->isEmpty() ? m_headTail : nullptr;
    const unsigned int rateNum = m_frameRateNum;
    const unsigned int rateDen = m_frameRateDen;
    lock.unlock();

    // For example, angle 30 gives 330, angle 0 gives 360, and angle -30 gives 390, because % keeps
    // the sign.
    const int A = 360 - (sent.angle % 360);
    const double r = A * 3.141592654 / 180.0;
    const double w = s0x != 0 ? T.boxWidth * sent.width / s0x : 0;
    // The height follows from the width and the frame's aspect: w 0.3 in a 1920 by 1080 frame
    // gives about 0.533.
    const double h = H > 0 ? W * w / H : 0;
    double x = sent.x;
    double y = sent.y;
    // For these two asstype values the anchor moves half the box along the rotated direction, in
    // opposite ways; every other value keeps the point.
    if (T.asstype == 36) {
        x += std::cos(r) * w / 2;
        y -= std::sin(r) * h / 2;
    } else if (T.asstype == 35) {
        x -= std::cos(r) * w / 2;
        y += std::sin(r) * h / 2;
    }
    // Frames of zero width or height get alpha 0.
    const int sentAlpha = W > 0 && H > 0 ? sent.alpha : 0;
    // Scales are kept above zero, so the layer never gets a zero or negative size.
    const double fx = std::max(sent.width, 0.00001);
    const double fy = std::max(sent.height, 0.00001);

    if (headTail) {
        // The head and tail effects animate the text where the frame puts it; their manager
        // takes its own lock, never under the motion mutex.
        QTextWatermarkInfo T2 = T;
        T2.xpos = x;
        T2.ypos = y;
        T2.projectWidth = W;
        T2.projectHeight = H;
        // When the parent's keyframes applied, the box is rescaled by how far placement changed
        // the scale from the record's own.
        if (parentKeyframed) {
            T2.boxWidth = s0x != 0 ? T2.boxWidth * T2.scale_x / s0x : 0;
            T2.boxHeight = s0y != 0 ? T2.boxHeight * T2.scale_y / s0y : 0;
        }
        T2.frameRateNum = qint32(rateNum);
        T2.frameRateDen = qint32(rateDen);
        T2.alpha = quint32(sentAlpha);
        T2.scale_x = fx;
        T2.scale_y = fy;
        // The mutex is already unlocked here; keyframingMotions takes it again for itself.
        const WM_MN::WMMediaParam media = keyframingMotions()->GetWatermarkParam();
        T2.blockStart = qint64(media.mediaStart);
        T2.blockLength = qint64(media.mediaDuration);
        // The head and tail effects may replace only the text and its type; position, alpha and
        // size stay as computed.
        if (headTail->refreshEffectTextInfo(T2)) {
            sent.text = std::string(T2.text.constData(), size_t(T2.text.size()));
            sent.assType = T2.asstype;
        }
    }

    LayerFrame_SetText(lf, sent.text.c_str());
    LayerFrame_SetTextValue01(lf, sent.assType);
    LayerFrame_SetTextValue02(lf, sentAlpha);
    LayerFrame_SetTextValue03(lf, A);
    LayerFrame_SetTextValue04(lf, int(fx * k), int(fy * k));
    LayerFrame_SetTextPosition(lf, x, y);
    // Hands the mask over and frees the buffers this frame allocated.
    sendMask(lf, sent, W, H, true);
    return 1;
}

int QWatermarkMotionManager::watermarkMotionFrameProc(void* context, void* lf, int index, void* frame)
{
    // A block with a text record is drawn only as text, and the image path is skipped.
    if (textMotionFrameProc(context, lf, index, frame) == 1)
        return 1;
    if (!m_combiner)
        return 0;
    const CodecFrame f = static_cast<CodecFrame>(frame);
    const quint64 t = quint64(std::max<int64_t>(MediaFrame_GetTime(f), 0));
    const quint64 d = quint64(std::max<int64_t>(MediaFrame_GetDuration(f), 0));
    const int W = MediaFrame_GetWidth(f);
    const int H = MediaFrame_GetHeight(f);
    const int stride = stride64(W);

    WM_MN::WMMotionChangeParam headPartner, tailPartner;
    const bool hasHead = getPartnerMotionChangeParam(true, headPartner);
    const bool hasTail = getPartnerMotionChangeParam(false, tailPartner);

    QMutexLocker lock(&m_mutex);
    if (!m_image)
        return 0;
    // A child of a combined block stands where the block's rectangle, keyframed, puts it.
    std::unique_ptr<QImageWatermarkInfo> placed;
    int alpha = int(m_image->alpha);
    if (m_parentImage) {
        placed = std::make_unique<QImageWatermarkInfo>(*m_image);
        // The keyframed result is not needed here; only the placed record and the alpha are used.
        placeInCombinedParent(*placed, alpha, t, W, H);
    }
    const QImageWatermarkInfo& I = placed ? *placed : *m_image;
    WM_MN::WMMotionChangeParam& c = m_change;
    c.x = I.xpos;
    c.y = I.ypos;
    if (m_agile) {
        // Only the mapped position is taken; width and height stay as in the record.
        const QRectF placed = m_agile->mapToScreen(I.xpos, I.ypos, I.width, I.height);
        c.x = placed.x();
        c.y = placed.y();
    }
    // A vertical flip turns the layer a half turn: 270 gives 90.
    c.angle = I.vFlip ? (I.angle + 180) % 360 : I.angle;
    c.width = I.width;
    c.height = I.height;
    c.alpha = alpha;
    c.blurVariance = I.blur_variance;
    c.brightness = int(I.brightness);
    c.saturation = int(I.saturation);
    c.contrast = int(I.contrast);
    c.hue = int(I.hue);
    c.maskWidth = W;
    c.maskHeight = H;
    c.filterName.clear();
    c.filterProgress = 0;
    c.filterFlag = false;
    c.isText = false;
    clearMasks(c);

    // Unlike the text path, keyframes are created here when missing, and the mask gets no extra
    // bytes.
    if (!m_combiner->IsUseMask() || allocateMask(c, H, stride, 0)) {
        if (!m_keyframing) {
            m_keyframing = new QKeyframingMotions(14, &m_mutex);
            m_keyframing->setPartnerMediaSettings(m_settings);
        }
        m_keyframing->ExecuteWatermarkParam(c, t, false);
        m_combiner->ExecuteWatermarkParam(c, hasHead ? &headPartner : nullptr, hasTail ? &tailPartner : nullptr, t, d);
    }
    WM_MN::WMMotionChangeParam sent = c;
    clearMasks(c);
    lock.unlock();

    // Empty frames get alpha 0, and their transform and geometry are left as they were.
    LayerFrame_SetValue01(lf, W > 0 && H > 0 ? sent.alpha : 0);
    if (W > 0 && H > 0) {
        const double w = std::max(sent.width, 0.00001);
        const double h = std::max(sent.height, 0.00001);
        // Position and half size are snapped to whole pixels: in a 1920 wide frame, x 0.1 and w
        // 0.5 give px 192 and px2 672, so the geometry is 2 * 480 / 1920 = 0.5.
        const double px = snap(sent.x * W);
        const double py = snap(sent.y * H);
        LayerFrame_SetTransform(lf, px / W, py / H);
        const double px2 = snap((sent.x + w / 2) * W);
        const double py2 = snap((sent.y + h / 2) * H);
        LayerFrame_SetGeometry(lf, std::max(0.00001, 2 * (px2 - px) / W), std::max(0.00001, 2 * (py2 - py) / H));
    }
    LayerFrame_SetValue02(lf, sent.angle);
    LayerFrame_SetValue03(lf, sent.blurVariance);
    LayerFrame_SetValue05(lf, sent.saturation);
    LayerFrame_SetValue06(lf, sent.contrast);
    LayerFrame_SetValue07(lf, sent.hue);
    // Slot 0 is chosen when the frame's filter flag is set, slot 1 otherwise.
    LayerFrame_SelectFilter(lf, sent.filterFlag ? 0 : 1);

    RNVFPluginManager* plugins = RNVFPluginManager::GetInstance();
    if (!sent.filterName.empty()) {
        FilterGroupParam* group = m_filterGroup;
        plugins->GetFilterGroupParam(sent.filterName.c_str(), sent.filterProgress, &group);
        // The group is kept across frames and released only when the plugin manager hands back a
        // different one.
        if (group != m_filterGroup) {
            if (m_filterGroup)
                plugins->ReleaseFilterGroupParam(m_filterGroup);
            m_filterGroup = group;
        }
        // A group with no entries falls back to one parameter buffer, which is kept and replaced
        // the same way.
        if (!m_filterGroup || m_filterGroup->count <= 0) {
            void* buffer = m_filterBuffer;
            int size = 0;
            plugins->GetParamBuffer(sent.filterName.c_str(), sent.filterProgress, &buffer, &size);
            if (buffer != m_filterBuffer) {
                if (m_filterBuffer)
                    plugins->ReleaseParamBuffer(m_filterBuffer);
                m_filterBuffer = buffer;
            }
            if (m_filterBuffer)
                plugins->SetEffectNameParam(kImageFilter, LayerFrame_InstallFilter, lf, sent.filterName.c_str(),
                                            m_filterBuffer, size);
        } else {
            // Slots 1 to count take one entry each; an entry without a name installs no filter in
            // its slot.
            for (int s = 1; s <= m_filterGroup->count; ++s) {
                const FilterGroupEntry& e = m_filterGroup->entries[s - 1];
                LayerFrame_SelectFilter(lf, s);
                if (e.name)
                    plugins->SetEffectNameParam(kImageFilter, LayerFrame_InstallFilter, lf, e.name, e.buffer, e.size);
                else
                    plugins->SetEffectNameParam(kImageFilter, LayerFrame_InstallFilter, lf, nullptr, nullptr, 0);
                LayerFrame_SetValue03(lf, e.v03);
                LayerFrame_SetValue04(lf, e.v04);
                LayerFrame_SetValue05(lf, e.v05);
                LayerFrame_SetValue06(lf, e.v06);
                LayerFrame_SetValue07(lf, e.v07);
                LayerFrame_SetValue08(lf, e.v08[0], e.v08[1]);
                LayerFrame_SetValue09(lf, e.v09[0], e.v09[1]);
            }
        }
    } else if (!m_filterGroup || m_filterGroup->count <= 0) {
        plugins->SetEffectNameParam(kImageFilter, LayerFrame_InstallFilter, lf, nullptr, nullptr, 0);
    } else {
        // The slots of the last group go back to neutral values.
        for (int s = 1; s <= m_filterGroup->count; ++s) {
            LayerFrame_SelectFilter(lf, s);
            plugins->SetEffectNameParam(kImageFilter, LayerFrame_InstallFilter, lf, nullptr, nullptr, 0);
            LayerFrame_SetValue03(lf, 0.0);
            LayerFrame_SetValue04(lf, 100);
            LayerFrame_SetValue05(lf, 100);
            LayerFrame_SetValue06(lf, 100);
            LayerFrame_SetValue07(lf, 0);
            LayerFrame_SetValue08(lf, 0.0, 0.0);
            LayerFrame_SetValue09(lf, 100, 100);
        }
    }
    // Slot 0 is reselected after the group slots were walked, before the mask is set.
    LayerFrame_SelectFilter(lf, 0);
    sendMask(lf, sent, W, H, false);
    return 1;
}
