/*
 * Rounds a head or tail effect's timing to milliseconds and hands it to the subtitle engine as
 * using type, transition length and motion window.
 */
#include "playback/effects/QHeadTailEffectInfo.h"

#include "effects/subtitle/ISubEff.h"

void QHeadTailEffectInfo::setEffectDuration(qint64 effect, qint64 middle, qint64 block, bool head)
{
    ISubEff* engine = engineObject();
    if (!engine)
        return;
    // Rounds to the nearest millisecond: 1500 µs gives 2, 1499 gives 1.
    const auto ms = [](qint64 us) { return quint64(double(us) / 1000.0 + 0.5); };
    const quint64 e = ms(effect);
    const quint64 m = ms(middle);
    const quint64 b = ms(block);
    // Combined exactly when the block also has an effect on the other side.
    const bool combined = e + m < b;
    engine->SetIsCombined(combined);
    if (head) {
        engine->SetUsingType(SubtitleEffect::EffectUsingType_Enter);
        engine->SetTransitionDuration(e, 0);
        engine->SetMotionTime(0, combined ? e : e + m);
    } else {
        engine->SetUsingType(SubtitleEffect::EffectUsingType_Exit);
        engine->SetTransitionDuration(0, e);
        // With e 1000, m 3000 and b 5000 ms, combined holds and the tail moves from 1000 to 5000.
        if (combined)
            engine->SetMotionTime(b - e - m, b);
        else
            engine->SetMotionTime(0, b);
    }
}
