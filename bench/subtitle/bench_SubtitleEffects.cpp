// Times ProcessString of every subtitle effect on a 100-character text, as the playback
// calls it on each refresh, against the 16.7 ms of a frame at 60 fps (goal: a tenth of it),
// then the six clocks on a one-hour layer: lines, bytes and time.

#include "effects/subtitle/ISubManager.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <cstdio>
#include <cstring>

// Kind 0 is the only manager this benchmark uses.
extern "C" ISubManager *GetSubManager(int kind);

namespace {

// One frame is 16.67 ms, so the per-call budget tested below is 1.667 ms.
const double frameBudgetMs = 1000.0 / 60;

// Every effect gets the same settings, with its motion time spanning its whole duration. The
// durations below are 5000 and 3600000, the latter being one hour in milliseconds.
ISubEff *prepared(ISubManager *manager, const char *name, quint64 duration)
{
    ISubEff *e = manager->CreateEffect(name, SubtitleEffect::EffectUsingType_Both);
    e->SetResXY(384, 288);
    e->SetPosition(0.5, 0.8);
    e->SetFontSize(24);
    e->SetColor(0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000, 0xFF000000);
    e->SetTextRectWH(0.6, 0.08);
    e->SetDuration(duration);
    e->SetOutlineSize(1);
    e->SetFrameRate(60, 1);
    e->SetMotionTime(0, duration);
    return e;
}

} // namespace

int main()
{
    ISubManager *manager = GetSubManager(0);
    // 100 characters, a few of them outside ASCII.
    QByteArray text;
    // Grows the text to at least 300 bytes, enough for 100 characters even if each took three
    // bytes.
    while (text.count() < 100 * 3)
        text += "Gr\xc3\xbc\xc3\x9f" "e aus der Aufnahme, ";
    int characters = 0, at = 0;
    // Counts each byte that is not a UTF-8 continuation byte (10xxxxxx) as a character, and stops
    // just after the 100th one.
    for (; at < text.size() && characters < 100; ++at)
        characters += (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
    // Steps past the continuation bytes of the 100th character, so the cut does not split a
    // multi-byte sequence.
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        ++at;
    text.truncate(at);

    std::printf("%-28s %12s %10s %8s\n", "effect (100 characters)", "ms per call", "bytes", "budget");
    int overBudget = 0;
    for (int i = 0; i < manager->GetEffectCount(); ++i) {
        const char *name = manager->GetEffectName(i);
        // The clocks are skipped here and measured below on a one-hour layer.
        if (std::strncmp(name, "Timing", 6) == 0 || std::strncmp(name, "Count Down", 10) == 0)
            continue;
        ISubEff *e = prepared(manager, name, 5000);
        const int calls = 2000;
        size_t bytes = 0;
        QElapsedTimer timer;
        timer.start();
        for (int k = 0; k < calls; ++k) {
            const char *out = e->ProcessString(text.constData());
            // Only the last call's output length is reported.
            bytes = out ? std::strlen(out) : 0;
        }
        const double ms = timer.nsecsElapsed() / 1e6 / calls;
        // The test is strict, so a call of exactly 1.667 ms counts as over.
        const bool within = ms < frameBudgetMs / 10;
        overBudget += !within;
        std::printf("%-28s %12.4f %10zu %8s\n", name, ms, bytes, within ? "ok" : "OVER");
        manager->DestroyEffect(e);
    }

    std::printf("\n%-28s %12s %10s %12s\n", "clock (one-hour layer)", "lines", "bytes", "ms per call");
    for (const char *name : {"Timing 1", "Timing 2", "Timing 3", "Count Down 1", "Count Down 2", "Count Down 3"}) {
        ISubEff *e = prepared(manager, name, 3600000);
        // The clocks get far fewer calls than the effects above.
        const int calls = 20;
        const char *out = nullptr;
        QElapsedTimer timer;
        timer.start();
        for (int k = 0; k < calls; ++k)
            out = e->ProcessString(text.constData());
        const double ms = timer.nsecsElapsed() / 1e6 / calls;
        const size_t bytes = out ? std::strlen(out) : 0;
        // Non-empty output counts as one line, plus each newline except a final one. For example,
        // "a\nb\n" gives 2.
        size_t lines = out && bytes ? 1 : 0;
        for (size_t k = 0; k + 1 < bytes; ++k)
            lines += out[k] == '\n';
        std::printf("%-28s %12zu %10zu %12.3f\n", name, lines, bytes, ms);
        manager->DestroyEffect(e);
    }
    // The count is only printed, and the exit status stays 0.
    std::printf("\n%d effect(s) over a tenth of a 60 fps frame (%.2f ms)\n", overBudget, frameBudgetMs / 10);
    return 0;
}
