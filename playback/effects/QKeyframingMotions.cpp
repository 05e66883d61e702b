/*
 * Applies a block's keyframes to one frame's watermark parameters. The static lookup finds the
 * keyframe pair around a time and interpolates between them. valuesAt feeds that lookup the stored
 * keyframes, the media timing and the project frame rate. The two Execute methods then scale and
 * offset either a motion parameter or an image record with the result. The setters,
 * getExecuteWatermarkParam and the parent lookup take the mutex given at construction, while
 * ExecuteWatermarkParam and valuesAt take none themselves.
 */
#include "playback/effects/QKeyframingMotions.h"

#include "playback/effects/QBaseAgileSettings.h"
#include "playback/values/QImageWatermarkInfo.h"

#include <QMutexLocker>

QKeyframingMotions::QKeyframingMotions(int mediaType, QMutex* mutex)
    : QBaseExtendMediaSetting(mediaType)
    , m_mutex(mutex)
{
}

void QKeyframingMotions::setKeyframeInfoVector(const QVector<KeyframingVariable>& keyframes)
{
    QMutexLocker lock(m_mutex);
    // isSharedWith skips the copy when the caller passes back the same implicitly shared data
    // already held.
    if (!keyframes.isSharedWith(m_keyframes))
        m_keyframes = keyframes;
}

void QKeyframingMotions::setCombinedParentKeyframing(QKeyframingMotions* parent)
{
    QMutexLocker lock(m_mutex);
    m_parent = parent;
}

QBaseAgileSettings* QKeyframingMotions::getAgileSettingObject()
{
    // Agile settings come only from the partner; without one, ExecuteWatermarkParam places an
    // image without screen mapping.
    return m_partner ? m_partner->getAgileSettingObject() : nullptr;
}

QKeyframeInfo QKeyframingMotions::getKeyframeInfoForTime(const QVector<KeyframingVariable>& keyframes,
                                                         const WM_MN::WMMediaParam& media, qint64 t,
                                                         quint32 num, quint32 den)
{
    if (keyframes.isEmpty())
        return QKeyframeInfo();
    const qint64 start = qint64(media.mediaStart);
    const qint64 trim = qint64(media.mediaTrimLeft);
    // Keyframe times are relative to origin, mediaStart less mediaTrimLeft: start 1000 and trim
    // 200 give origin 800.
    const qint64 origin = start - trim;
    const qint64 end = start + trim + qint64(media.mediaDuration);
    const KeyframingVariable* a = nullptr;
    const KeyframingVariable* b = nullptr;
    // At or before origin the first keyframe holds, after end the last; only times between them
    // search for a pair.
    if (t <= origin) {
        a = &keyframes.first();
    } else if (t > end) {
        a = &keyframes.last();
    } else {
        qint64 previous = origin;
        for (int i = 0; i < keyframes.size(); ++i) {
            const qint64 at = origin + keyframes[i].time;
            // Example with origin 800, keyframes at 0 and 1000, t 1300: i 0 gives at 800, not past
            // t, so previous becomes 800; i 1 gives at 1800 > 1300 with previous 800 <= 1300, so a
            // is keyframe 0 and b keyframe 1.
            if (at > t && previous <= t) {
                // A time before the first keyframe's own time leaves b null, so that keyframe's
                // values are returned without interpolation.
                if (i == 0) {
                    a = &keyframes[0];
                } else {
                    a = &keyframes[i - 1];
                    b = &keyframes[i];
                }
                break;
            }
            previous = at;
        }
        // A time at or past every keyframe's time matches no pair, and the last keyframe holds.
        if (!a)
            a = &keyframes.last();
    }
    if (!b)
        return a->info;

    // One frame's length in microseconds, den * 1000000 / num: 25/1 gives 40000; a zero num gives
    // 0 and so no snapping.
    const quint32 frame = num ? quint32(quint64(den) * 1000000u / num) : 0;
    const qint64 u = t - origin - a->time;
    const qint64 v = b->time - (t - origin);
    const qint64 d = b->time - a->time;
    double f = 0;
    // f stays 0 within one frame after a (u < frame) and is 1 within one frame before b (v <
    // frame); otherwise it is u / d. With a at 0, b at 1000000 and t - origin 500000 at 25 fps, f
    // is 0.5. A zero d keeps a's values.
    if (d != 0 && u >= qint64(frame))
        f = v < qint64(frame) ? 1.0 : double(u) / double(d);
    QKeyframeInfo r;
    const QKeyframeInfo& x = a->info;
    const QKeyframeInfo& y = b->info;
    // Angle and opacity are blended in double and truncated toward zero by the qint32 cast.
    r.angle = qint32(x.angle + (y.angle - x.angle) * f);
    r.opacity = qint32(x.opacity + (y.opacity - x.opacity) * f);
    r.offsetX = x.offsetX + (y.offsetX - x.offsetX) * f;
    r.offsetY = x.offsetY + (y.offsetY - x.offsetY) * f;
    r.sizeX = x.sizeX + (y.sizeX - x.sizeX) * f;
    r.sizeY = x.sizeY + (y.sizeY - x.sizeY) * f;
    r.blur = x.blur + (y.blur - x.blur) * f;
    return r;
}

QKeyframeInfo QKeyframingMotions::valuesAt(quint64 time)
{
    // These start at 25/1 before getSourceProjectFrameRate, which takes them by reference.
    unsigned int num = 25;
    unsigned int den = 1;
    getSourceProjectFrameRate(num, den);
    return getKeyframeInfoForTime(m_keyframes, m_media, qint64(time), num, den);
}

bool QKeyframingMotions::ExecuteWatermarkParam(WM_MN::WMMotionChangeParam& param, quint64 time, bool text)
{
    // Without keyframes the parameter is left unchanged and false is returned.
    if (m_keyframes.isEmpty())
        return false;
    const QKeyframeInfo r = valuesAt(time);
    // Opacity is a percentage of the incoming alpha: 50 turns alpha 200 into 100.
    param.alpha = int(r.opacity / 100.0 * param.alpha);
    param.angle += r.angle;
    param.blurVariance += r.blur;
    // The new size is only computed here; param.width and height keep the old size until the end,
    // because mapFromScreen below needs it.
    const double width = param.width * r.sizeX / 100.0;
    const double height = param.height * r.sizeY / 100.0;
    // Text moves by the offsets directly; an image is mapped out of screen space, offset there,
    // and mapped back with its new size.
    if (text) {
        param.x += r.offsetX;
        param.y += r.offsetY;
    } else {
        double x = param.x;
        double y = param.y;
        QBaseAgileSettings* agile = getAgileSettingObject();
        if (agile) {
            const QRectF record = agile->mapFromScreen(x, y, param.width, param.height);
            x = record.x();
            y = record.y();
        }
        x += r.offsetX;
        y += r.offsetY;
        if (agile) {
            const QRectF placed = agile->mapToScreen(x, y, width, height);
            x = placed.x();
            y = placed.y();
        }
        param.x = x;
        param.y = y;
    }
    param.width = width;
    param.height = height;
    return true;
}

bool QKeyframingMotions::getExecuteWatermarkParam(QImageWatermarkInfo& record, quint64 time)
{
    QMutexLocker lock(m_mutex);
    // When disabled or without keyframes, the record is left untouched and false is returned.
    if (!m_enabled || m_keyframes.isEmpty())
        return false;
    const QKeyframeInfo r = valuesAt(time);
    record.alpha = quint32(r.opacity / 100.0 * record.alpha);
    record.angle += r.angle;
    record.blur_variance += r.blur;
    record.width = record.width * r.sizeX / 100.0;
    record.height = record.height * r.sizeY / 100.0;
    record.xpos += r.offsetX;
    record.ypos += r.offsetY;
    return true;
}

bool QKeyframingMotions::getCombinedParentWatermarkParam(QImageWatermarkInfo& record, quint64 time)
{
    QMutexLocker lock(m_mutex);
    // Without a parent this is false; otherwise the parent's keyframes and enable flag decide,
    // under the parent's own mutex.
    return m_parent && m_parent->getExecuteWatermarkParam(record, time);
}
