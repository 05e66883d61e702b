// Tick text: the layer's text becomes subtitle override text in which the characters appear
// (or leave) one after another, each rising into place while it fades in. The animation is
// baked into static tags every frame: positions and opacities come from the frame's time.
//
// The result is n lines separated by LF bytes, each the whole text with every character but
// one fully transparent, so all lines lay out alike. The playback's text renderer must hand
// these bytes to libass untouched, one Dialogue event per line, all at the same \pos: one event
// would stack the lines, and any decoding on the way (QString, the codec's subtitle decoder)
// would turn the overlong ASCII forms into replacement characters or reject them.
#include "effects/motion/CWatermarkMotioner.h"
#include "effects/motion/WMMaskRule.h"

#include <QByteArray>
#include <QVector>

#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

// The override text grows with the square of the character count; past this size a frame's
// text could not even be held, so a longer text is shown still instead of animated.
constexpr int64_t kMaxOverrideBytes = int64_t(1) << 30;

struct CharacterState
{
    int offset;   // vertical offset in script pixels, positive downwards
    int alpha[4]; // primary, secondary, outline, shadow; 0 opaque, 255 transparent
};

struct TickTiming
{
    uint64_t start;   // E_j
    uint64_t span;    // K: the character's animation length
    double rise;      // C: 0.2 of the script height
    double overshoot; // D: 0.2 of C
};

void setAlphas(CharacterState& state, const int opacity[4], double shown)
{
    for (int i = 0; i < 4; ++i)
        state.alpha[i] = WMMaskRule::TruncToInt(255 - shown * opacity[i]);
}

void setFinal(CharacterState& state, const int opacity[4], bool visible, int offset)
{
    state.offset = offset;
    for (int i = 0; i < 4; ++i)
        state.alpha[i] = visible ? 255 - opacity[i] : 255;
}

// Enter: from 0.16 of the script height below, up past its place by D until the 90 % point,
// then settling; exit: rising by D until the 10 % point, then dropping away.
CharacterState characterState(const TickTiming& timing, uint64_t t, const int opacity[4], bool enter)
{
    const uint64_t start = timing.start;
    const uint64_t end = start + timing.span;
    const double length = static_cast<double>(timing.span);
    const double C = timing.rise;
    const double D = timing.overshoot;
    CharacterState state{};
    if (t < start) {
        setFinal(state, opacity, !enter, enter ? WMMaskRule::TruncToInt(C - D) : 0);
        return state;
    }
    if (t >= end) {
        setFinal(state, opacity, enter, enter ? 0 : WMMaskRule::TruncToInt(C - D));
        return state;
    }
    const double turn = enter ? 0.9 : 0.1;
    const uint64_t middle = static_cast<uint64_t>(static_cast<double>(start) + turn * length + 0.5);
    const double elapsed = static_cast<double>(t - start) / length;
    setAlphas(state, opacity, enter ? elapsed : 1 - elapsed);
    if (t < middle) {
        const double q = middle == start ? 1.0 : static_cast<double>(t - start) / static_cast<double>(middle - start);
        state.offset = enter ? WMMaskRule::TruncToInt((C - D) - q * C) : WMMaskRule::TruncToInt(q * -D);
    } else {
        const double r = end == middle ? 1.0 : static_cast<double>(t - middle) / static_cast<double>(end - middle);
        state.offset = enter ? WMMaskRule::TruncToInt(r * D - D) : WMMaskRule::TruncToInt(r * C - D);
    }
    return state;
}

struct TickLayout
{
    int alignment;
    int x;
    int y;
    uint64_t duration;
    uint64_t time;
    double rise;
    const int* opacity;
    bool enter;
};

// Splits the text at the first byte of each UTF-8 character. A stray continuation byte stays
// with the character before it (or the first one), so the pieces always number UTF8strlen and
// hold every byte of the text.
QVector<int> characterStarts(const char* text, int length)
{
    QVector<int> starts;
    for (int i = 0; i < length; ++i) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (b < 0x80 || b >= 0xC0)
            starts.append(starts.isEmpty() ? 0 : i);
    }
    starts.append(length);
    return starts;
}

// text is already in overlong form (no ASCII byte); returns the n lines of override text, or
// for a text too long to animate the text itself, which shows it still.
QByteArray richTickLines(const char* text, const TickLayout& layout)
{
    const int length = static_cast<int>(qstrlen(text));
    const QVector<int> characters = characterStarts(text, length);
    const int n = characters.size() - 1;
    if (n <= 0)
        return QByteArray();

    // Every line repeats the whole text with one character's unit swapped for its own alphas, so
    // the fully transparent text is built once and copied around that character.
    char unit[80];
    const int hiddenLength = std::snprintf(unit, sizeof unit, "{\\alpha%x}", 255u);
    const int64_t lineBound = int64_t(n) * hiddenLength + length + 64;
    if (lineBound > kMaxOverrideBytes / n)
        return QByteArray(text, length);
    QByteArray transparent;
    transparent.reserve(n * hiddenLength + length);
    QVector<int> unitStarts;
    unitStarts.reserve(n + 1);
    for (int k = 0; k < n; ++k) {
        unitStarts.append(transparent.size());
        transparent.append(unit, hiddenLength);
        transparent.append(text + characters[k], characters[k + 1] - characters[k]);
    }
    unitStarts.append(transparent.size());

    const uint64_t step = layout.duration / static_cast<uint64_t>(n + 1);
    TickTiming timing;
    timing.span = 2 * step;
    timing.rise = layout.rise;
    timing.overshoot = 0.2 * layout.rise;

    QByteArray out;
    out.reserve(static_cast<int>(lineBound * n));
    for (int j = 0; j < n; ++j) {
        timing.start = step * static_cast<uint64_t>(j);
        const CharacterState state = characterState(timing, layout.time, layout.opacity, layout.enter);
        if (j > 0)
            out.append('\n');
        const int y = WMMaskRule::TruncToInt(static_cast<double>(layout.y) + state.offset);
        int size = std::snprintf(unit, sizeof unit, "{\\a%d\\pos(%d,%d)}", layout.alignment, layout.x, y);
        out.append(unit, size);
        out.append(transparent.constData(), unitStarts[j]);
        size = std::snprintf(unit, sizeof unit, "{\\1a%x\\2a%x\\3a%x\\4a%x}", unsigned(state.alpha[0]),
                             unsigned(state.alpha[1]), unsigned(state.alpha[2]), unsigned(state.alpha[3]));
        out.append(unit, size);
        out.append(text + characters[j], characters[j + 1] - characters[j]);
        out.append(transparent.constData() + unitStarts[j + 1], transparent.size() - unitStarts[j + 1]);
    }
    return out;
}

} // namespace

namespace {

int opacityOf(std::uint32_t colour)
{
    return static_cast<int>(colour >> 24);
}

void richTick(WM_MN::WMMotionChangeParam& result, std::uint64_t duration, std::uint64_t time, bool enter)
{
    // 1 marks a text already converted in this frame: one conversion per layer and frame.
    if (result.assType == 1)
        return;
    const int alignment = CWatermarkMotioner::AssAlignment(result.assType);
    result.assType = 1;
    const std::unique_ptr<char[]> text(CWatermarkMotioner::ChangeStringToSpecialUtf8(result.text.c_str()));
    if (text[0] == '\0')
        return;
    const int opacity[4] = {opacityOf(result.primaryColour), opacityOf(result.secondaryColour),
                            opacityOf(result.outlineColour), opacityOf(result.backColour)};
    const double width = static_cast<std::uint32_t>(result.playResX);
    const double height = static_cast<std::uint32_t>(result.playResY);
    TickLayout layout;
    layout.alignment = alignment;
    layout.x = WMMaskRule::TruncToInt(width * result.x);
    layout.y = WMMaskRule::TruncToInt(height * result.y);
    layout.duration = duration;
    layout.time = time;
    layout.rise = height * 0.2;
    layout.opacity = opacity;
    layout.enter = enter;
    const QByteArray lines = richTickLines(text.get(), layout);
    // Bytes all the way: the renderer gives libass one event per line, untouched (see above).
    if (!lines.isEmpty())
        result.text.assign(lines.constData(), static_cast<std::size_t>(lines.size()));
}

} // namespace

void CWatermarkMotioner::RichTickEnter()
{
    richTick(m_param.result, m_variable.duration, m_param.motionTime, true);
}

void CWatermarkMotioner::RichTickExit()
{
    richTick(m_param.result, m_variable.duration, m_param.motionTime, false);
}
