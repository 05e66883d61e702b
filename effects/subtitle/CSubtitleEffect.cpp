/*
 * Turns subtitle text into ASS markup for one effect chosen from a table. The constructor looks
 * the effect type up and loads the entry's default parameter values; the setters store the layer's
 * resolution, canvas, position, scale, colours, alignment and times. ProcessString converts the
 * text so that no character can act as a tag, then calls the entry's member-function pointer. Most
 * timed effects run CheckTime and enterSpan to settle the enter, exit and motion times, and take
 * positions from geometry(). Every effect builds its markup in an AssWriter and passes it to
 * setOutput, which keeps it in m_dst; ProcessString returns that buffer.
 */
#include "effects/subtitle/CSubtitleEffect.h"

#include "effects/subtitle/AssWriter.h"
#include "effects/subtitle/SubRandom.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

// Ms is the millisecond time type used by every timing step; the formats print it with %llu.
typedef CSubtitleEffect::Ms Ms;

namespace {

// The value GetParamValue returns when there is no entry or the index is out of range; callers
// test param() results with present before using them.
const double absent = -65535;

bool present(double value)
{
    // The comparison allows a tolerance of 0.00001, so a value such as -65535.000001 still counts
    // as absent.
    return std::fabs(value - absent) > 0.00001;
}

// Truncation toward zero to int; values beyond int (or not a number) saturate instead of
// being undefined.
int ti(double v)
{
    // A NaN compares unequal to itself, so it maps to 0 here.
    if (!(v == v))
        return 0;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    // In range, the cast truncates toward zero: ti(-2.7) gives -2 and ti(3e9) has already returned
    // INT_MAX above.
    return static_cast<int>(v);
}

// Truncation of a time; negative or undefined values become 0.
Ms toMs(double v)
{
    // Written as !(v > 0) so that NaN, zero and negatives all take this branch.
    if (!(v > 0))
        return 0;
    // 2^64 and above saturate to the largest Ms instead of an undefined cast.
    if (v >= 18446744073709551615.0)
        return ~0ULL;
    return static_cast<Ms>(v);
}

// a - b that stops at 0 rather than wrapping.
Ms minus(Ms a, Ms b)
{
    // minus(5000, 800) gives 4200; minus(800, 5000) gives 0.
    return a > b ? a - b : 0;
}

// The byte length of the sequence at text, bounded by the bytes left: the number of
// leading one bits of its first byte, 1 when it has none.
size_t sequenceLength(const char *text, size_t left)
{
    // The lead byte decides the length: 0xE0 has three leading ones and gives 3, a lone 0x80 gives
    // 1, and 0xFF counts all eight bits.
    const unsigned char lead = static_cast<unsigned char>(*text);
    size_t length = 1;
    if (lead & 0x80) {
        length = 0;
        for (unsigned char bit = 0x80; bit && (lead & bit); bit >>= 1)
            ++length;
    }
    // Bounding by the bytes left keeps a sequence cut off by the end of the string from running
    // past the terminator.
    return std::min(length, left);
}

// A view into the caller's text, holding no copy; it stays valid only while that text lives.
struct Character
{
    const char *bytes;
    size_t length;
};

// Splits text into byte sequences in order; an empty string gives an empty vector. On text from
// ChangeStringToSpecialUtf8 each ASCII character is one three-byte sequence, so each becomes one
// Character.
std::vector<Character> characters(const char *text)
{
    std::vector<Character> result;
    size_t left = std::strlen(text);
    while (left > 0) {
        const size_t length = sequenceLength(text, left);
        result.push_back({text, length});
        text += length;
        left -= length;
    }
    return result;
}

} // namespace

// The layer's geometry in the notation of the effect formulas.
struct CSubtitleEffect::Geometry
{
    // Filled by geometry(): Rx and Ry hold the resolution, Cw and Ch the canvas, px and py the
    // relative position, sx and sy the scale percentages, kx and ky the resolution scales, O the
    // outline size, tw and th the text rectangle, theta the angle in degrees and phi in radians.
    double Rx, Ry, Cw, Ch, px, py, sx, sy, kx, ky, O, tw, th, theta, phi;
    // x0 and y0 are the anchor in output pixels, A is the alignment code and a its low two bits,
    // which give the horizontal placement (1 left, 2 centre, 3 right) for every code SetAlignment
    // accepts.
    int x0, y0, A, a;
    // Mx and My are the outline margins, Wx and Wy the rotated text box with both margins, Px and
    // Py the font scale per percent, thetaN the angle in 0 to 360, and hx, hy, cwx, cwy the
    // projections of the text's height and width.
    double Mx, My, Wx, Wy, Px, Py, thetaN, hx, hy, cwx, cwy;
    // A font scale of n percent of the layer's own.
    int scaleX(int n) const { return ti(Px * n); }
    // With sy 100 and ky 3.75, Py is 3.75 and scaleY(30) gives ti(112.5), which is 112.
    int scaleY(int n) const { return ti(Py * n); }
};

CSubtitleEffect::CSubtitleEffect(EffType type, SubtitleEffect::EffectUsingType usingType)
    : m_type(type), m_usingType(usingType)
{
    // Init fills the entry and the parameters; a type missing from the table leaves m_entry null,
    // so ProcessString returns null and SetParam fails.
    Init();
}

CSubtitleEffect::~CSubtitleEffect() = default;

void CSubtitleEffect::Init()
{
    // byType can return null, which the check below allows for.
    m_entry = SubEffectTable::byType(m_type);
    m_params.clear();
    if (m_entry) {
        // m_params is kept parallel to the entry's parameter list, so its size bounds every index
        // SetParam and GetParamValue accept.
        for (int i = 0; i < m_entry->paramCount; ++i)
            m_params.push_back(m_entry->params[i].defaultValue);
    }
}

bool CSubtitleEffect::SetResXY(uint32_t x, uint32_t y)
{
    m_resX = x;
    m_resY = y;
    // The scales are relative to a 384 by 288 base: 1920 by 1080 gives 5 and 3.75.
    m_resScaleX = x / 384.0;
    m_resScaleY = y / 288.0;
    return true;
}

void CSubtitleEffect::GetResXY(uint32_t &x, uint32_t &y)
{
    x = m_resX;
    y = m_resY;
}

bool CSubtitleEffect::SetCanvasWH(uint32_t width, uint32_t height)
{
    m_canvasW = width;
    m_canvasH = height;
    return true;
}

void CSubtitleEffect::GetCanvasWH(uint32_t &width, uint32_t &height)
{
    width = m_canvasW;
    height = m_canvasH;
}

bool CSubtitleEffect::SetFontSize(uint32_t size)
{
    m_fontSize = size;
    return true;
}

uint32_t CSubtitleEffect::GetFontSize()
{
    return m_fontSize;
}

bool CSubtitleEffect::SetPosition(double x, double y)
{
    m_posX = x;
    m_posY = y;
    return true;
}

void CSubtitleEffect::GetPosition(double &x, double &y)
{
    x = m_posX;
    y = m_posY;
}

bool CSubtitleEffect::SetScale(uint32_t x, uint32_t y)
{
    m_scaleX = x;
    m_scaleY = y;
    return true;
}

void CSubtitleEffect::GetScale(uint32_t &x, uint32_t &y)
{
    x = m_scaleX;
    y = m_scaleY;
}

bool CSubtitleEffect::SetSpace(double x, double y)
{
    m_spaceX = x;
    m_spaceY = y;
    return true;
}

void CSubtitleEffect::GetSpace(double &x, double &y)
{
    x = m_spaceX;
    y = m_spaceY;
}

bool CSubtitleEffect::SetColor(uint32_t primary, uint32_t secondary, uint32_t outline, uint32_t shadow)
{
    const uint32_t colours[4] = {primary, secondary, outline, shadow};
    for (int i = 0; i < 4; ++i) {
        const uint32_t c = colours[i];
        // Bytes 0 and 2 are swapped into the BBGGRR order of ASS colour tags: 0x00FF8000 becomes
        // 0x000080FF.
        m_color[i] = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
        // ASS alpha counts transparency, so a top byte of 0xFF (opaque) gives 0 and 0x80 gives
        // 0x7F.
        m_alpha[i] = 255 - (c >> 24);
    }
    // While the last outline size given is below 0.001, the outline alpha is forced fully
    // transparent; SetOutlineSize applies the same rule, so the order of the two calls doesn't
    // matter.
    if (m_outlineSizeSet < 0.001)
        m_alpha[2] = 255;
    return true;
}

void CSubtitleEffect::GetColor(uint32_t &primary, uint32_t &secondary, uint32_t &outline, uint32_t &shadow)
{
    primary = m_color[0];
    secondary = m_color[1];
    outline = m_color[2];
    shadow = m_color[3];
}

bool CSubtitleEffect::SetDuration(uint64_t ms)
{
    m_duration = ms;
    // A shorter duration can leave the stored enter and exit lengths too long, so they are clamped
    // at once.
    FixEnterDurAndExitDur();
    return true;
}

uint64_t CSubtitleEffect::GetDuration()
{
    return m_duration;
}

bool CSubtitleEffect::SetAngle(double degrees)
{
    m_angle = degrees;
    return true;
}

double CSubtitleEffect::GetAngle()
{
    return m_angle;
}

bool CSubtitleEffect::SetOutlineSize(double size)
{
    m_outlineSizeSet = size;
    // The geometry margins use at least 0.5, while m_outlineSizeSet keeps the value as given for
    // the alpha tests.
    m_outlineSize = std::max(0.5, size);
    if (size < 0.001)
        m_alpha[2] = 255;
    return true;
}

double CSubtitleEffect::GetOutlineSize()
{
    return m_outlineSize;
}

bool CSubtitleEffect::SetTextRectWH(double width, double height)
{
    m_textRectW = width;
    m_textRectH = height;
    return true;
}

void CSubtitleEffect::GetTextRectWH(double &width, double &height)
{
    width = m_textRectW;
    height = m_textRectH;
}

uint64_t CSubtitleEffect::GetProperTime()
{
    // Entries of kind 1, and a missing entry, report no proper time.
    if (!m_entry || m_entry->kind == 1)
        return 0;
    Ms start = m_duration;
    // A Motion Duration in seconds replaces the duration when it gives a nonzero time: with 1.5
    // and a duration of 4000 ms, start is 1500.
    const double motion = param("Motion Duration");
    if (present(motion)) {
        const Ms product = toMs(motion * 1000);
        if (product != 0)
            start = product;
    }
    const EffType t = m_type;
    // For the types listed, the result is half the time: with start 1500 it is 750.
    const bool halved = t == 10 || t == 12 || t == 14 || t == 15 || t == 16 || t == 18 || t == 20 || t == 21
        || t == 22 || (t >= 28 && t <= 41) || (t >= 43 && t <= 51) || t == 59;
    if (halved) {
        if (m_hasEnter || m_hasExit)
            return minus(m_motionStart + m_enterDuration + m_motionEnd, m_exitDuration) >> 1;
        return start >> 1;
    }
    if (t == 23)
        return 0;
    return start;
}

bool CSubtitleEffect::SetAlignment(uint32_t alignment)
{
    // Only the ASS legacy alignment codes are accepted; any other value returns false and keeps
    // the previous alignment.
    switch (alignment) {
    case 1: case 2: case 3: case 5: case 6: case 7: case 9: case 10: case 11:
        m_alignment = alignment;
        return true;
    default:
        return false;
    }
}

uint32_t CSubtitleEffect::GetAlignment()
{
    return m_alignment;
}

bool CSubtitleEffect::GetAlignmentEnable()
{
    // Types 6 and 8 report no alignment, as does a missing entry.
    return m_entry && m_type != 6 && m_type != 8;
}

bool CSubtitleEffect::SetMotionTime(uint64_t start, uint64_t end)
{
    m_motionStart = start;
    m_motionEnd = end;
    return true;
}

void CSubtitleEffect::GetMotionTime(uint64_t &start, uint64_t &end)
{
    start = m_motionStart;
    end = m_motionEnd;
}

bool CSubtitleEffect::SetTransitionDuration(uint64_t enter, uint64_t exit)
{
    // Only entries of kind 2 take transition lengths; the others keep their state and return
    // false.
    if (!m_entry || m_entry->kind != 2)
        return false;
    // The lengths are stored as seconds in the parameters as well, because CheckTime reads them
    // back from there.
    SetParam("Enter Duration", enter / 1000.0);
    SetParam("Exit Duration", exit / 1000.0);
    m_enterDuration = enter;
    m_exitDuration = exit;
    m_hasEnter = enter != 0;
    m_hasExit = exit != 0;
    return true;
}

void CSubtitleEffect::GetTransitionDuration(uint64_t &enter, uint64_t &exit)
{
    // For other kinds the outputs are left as the caller passed them, so the caller must
    // initialise them.
    if (!m_entry || m_entry->kind != 2)
        return;
    enter = toMs(GetParamValue("Enter Duration") * 1000);
    exit = toMs(GetParamValue("Exit Duration") * 1000);
}

void CSubtitleEffect::SetIsCombined(bool combined)
{
    m_combined = combined;
}

void CSubtitleEffect::SetFrameRate(int numerator, int denominator)
{
    // A rate without a positive numerator has no frame length: keep the one we have.
    if (numerator <= 0)
        return;
    // Integer division, then two more milliseconds: 25/1 gives 42 and 30000/1001 gives 35.
    const long long frame = 1000LL * denominator / numerator + 2;
    m_frameDuration = static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, frame)));
}

void CSubtitleEffect::SetUsingType(SubtitleEffect::EffectUsingType type)
{
    m_usingType = type;
}

bool CSubtitleEffect::SetParam(const char *name, double value)
{
    // The name is resolved against the entry's parameter list; an index outside m_params makes the
    // call return false.
    return SetParam(GetParamIndex(name), value);
}

bool CSubtitleEffect::SetParam(int index, double value)
{
    if (!m_entry || index < 0 || index >= static_cast<int>(m_params.size()))
        return false;
    m_params[static_cast<size_t>(index)] = value;
    return true;
}

double CSubtitleEffect::GetParam(const char *name)
{
    return GetParamValue(name);
}

double CSubtitleEffect::GetParam(int index)
{
    return GetParamValue(index);
}

int CSubtitleEffect::GetParamIndex(const char *name) const
{
    return SubEffectTable::paramIndex(m_entry, name);
}

double CSubtitleEffect::GetParamValue(const char *name) const
{
    return GetParamValue(GetParamIndex(name));
}

double CSubtitleEffect::GetParamValue(int index) const
{
    // Out of range, or without an entry, the result is the absent marker instead of a value.
    if (!m_entry || index < 0 || index >= static_cast<int>(m_params.size()))
        return absent;
    return m_params[static_cast<size_t>(index)];
}

double CSubtitleEffect::param(const char *name) const
{
    return GetParamValue(name);
}

void CSubtitleEffect::ReleaseDstString()
{
    m_dst.clear();
    // The buffer is freed as well as emptied, and the pointer ProcessString returned before no
    // longer holds that text.
    m_dst.shrink_to_fit();
    m_hasDst = false;
}

void CSubtitleEffect::ReleaseNormalString()
{
    m_normal.clear();
    m_normal.shrink_to_fit();
    m_hasNormal = false;
}

std::string *CSubtitleEffect::ChangeStringToSpecialUtf8(const char *text)
{
    if (!text)
        return nullptr;
    // The caller owns the returned string and must delete it, as ProcessString and
    // GetNormalAssTypeString do.
    std::string *converted = new std::string;
    const size_t length = std::strlen(text);
    // Three bytes per input byte is the largest the result can grow.
    converted->reserve(length * 3);
    for (size_t i = 0; i < length; ++i) {
        unsigned char byte = static_cast<unsigned char>(text[i]);
        // Bytes of multi-byte sequences are copied as they are, so a character outside ASCII keeps
        // its bytes.
        if (byte >= 0x80) {
            converted->push_back(static_cast<char>(byte));
            continue;
        }
        if (byte == '\t')
            byte = ' ';
        // The three-byte form of an ASCII code point: the renderer shows the character, but
        // nothing that reads tags sees a brace or a backslash.
        converted->push_back(static_cast<char>(0xE0));
        // 'A' (0x41) becomes E0 81 81; the high bits go in the second byte and the low six bits in
        // the third.
        converted->push_back(static_cast<char>(0x80 | (byte >> 6)));
        converted->push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
    return converted;
}

bool CSubtitleEffect::IsSpecialControlChar(const char *, int, int)
{
    // Returns false for any input, ignoring all three arguments.
    return false;
}

const char *CSubtitleEffect::ProcessString(const char *text)
{
    if (!text || !m_entry)
        return nullptr;
    // The old output is cleared first, so an effect that writes nothing returns null instead of
    // the previous result.
    ReleaseDstString();
    std::string *converted = ChangeStringToSpecialUtf8(text);
    (this->*m_entry->operation)(converted->c_str());
    delete converted;
    // The pointer stays valid until the next ProcessString or ReleaseDstString.
    return m_hasDst ? m_dst.c_str() : nullptr;
}

const char *CSubtitleEffect::GetNormalAssTypeString(const char *text)
{
    ReleaseNormalString();
    if (!text)
        return nullptr;
    // User text is converted as for the effects, so that it can never act as tags.
    std::string *converted = ChangeStringToSpecialUtf8(text);
    AssWriter out;
    // With a resolution of 1920 by 1080, a position of 0.5 and 0.9 and alignment 2, this writes
    // {\a2\pos(960,972)}.
    out.format("{\\a%d\\pos(%d,%d)}", static_cast<int>(m_alignment), ti(m_resX * m_posX), ti(m_resY * m_posY));
    out.append(*converted);
    delete converted;
    m_normal.swap(out.text());
    m_hasNormal = true;
    // The pointer stays valid until the next call or ReleaseNormalString.
    return m_normal.c_str();
}

// ---------------------------------------------------------------------------------------
// Timing rules

void CSubtitleEffect::FixEnterDurAndExitDur()
{
    // Keeps enter within the duration and enter plus exit within it: duration 3000, enter 2000 and
    // exit 1500 leave exit at 1000.
    if (m_duration < m_enterDuration)
        m_enterDuration = m_duration;
    if (m_duration < m_enterDuration + m_exitDuration)
        m_exitDuration = m_duration - m_enterDuration;
}

// A ratio of -1 means none; given any other ratio, enter or exit becomes that share of the
// duration. Each effect here passes -1 for both.
void CSubtitleEffect::CheckTime(double enterRatio, double exitRatio)
{
    // A start at or beyond the end of the layer would wrap every length below.
    if (m_duration > 0 && m_motionStart >= m_duration)
        m_motionStart = m_duration - 1;
    // The catch time is taken from the motion start and the enter length before the parameters
    // change them below; an enter of exactly 1 ms without a set enter is the placeholder this
    // method leaves at its end.
    if (m_hasEnter || m_enterDuration != 1)
        m_catchTime = m_motionStart + m_enterDuration;
    if (m_duration == 0) {
        // A layer with no duration has no timing at all.
        m_motionStart = m_motionEnd = m_enterDuration = m_exitDuration = 0;
        return;
    }
    const double enter = param("Enter Duration");
    // Parameters are seconds, rounded to milliseconds: 0.75 gives 750.
    if (present(enter))
        m_enterDuration = toMs(enter * 1000 + 0.5);
    const double exit = param("Exit Duration");
    if (present(exit))
        m_exitDuration = toMs(exit * 1000 + 0.5);
    const double motion = param("Motion Duration");
    // A Motion Duration overrides both the enter and the exit length.
    if (present(motion))
        m_enterDuration = m_exitDuration = toMs(motion * 1000 + 0.5);
    // An empty or reversed motion span becomes 0 to 1 ms.
    if (m_motionStart >= m_motionEnd) {
        m_motionStart = 0;
        m_motionEnd = 1;
    }
    if (std::fabs(enterRatio + 1) > 0.00001)
        m_enterDuration = toMs(m_duration * enterRatio);
    if (std::fabs(exitRatio + 1) > 0.00001)
        m_exitDuration = toMs(m_duration * exitRatio);
    if (m_enterDuration > m_duration)
        m_enterDuration = m_duration;
    if (m_enterDuration + m_exitDuration > m_duration)
        m_exitDuration = m_duration - m_enterDuration;
    // An enter that would reach the end is cut so that 1 ms remains for the exit: duration 4000,
    // start 3500 and enter 800 give enter 499 and exit 1.
    if (m_motionStart + m_enterDuration >= m_duration) {
        m_enterDuration = m_duration - m_motionStart - 1;
        m_exitDuration = 1;
    } else if (m_motionStart + m_enterDuration + m_exitDuration > m_duration) {
        m_exitDuration = m_duration - m_motionStart - m_enterDuration;
    }
    // No span is left empty; the 1 ms enter is the value the catch-time test at the top checks
    // for.
    if (m_enterDuration == 0)
        m_enterDuration = 1;
    if (m_exitDuration == 0)
        m_exitDuration = 1;
}

void CSubtitleEffect::FixHeadWitrhFrameDuration(Ms &start, Ms &enterLength) const
{
    // Without the enter part, or without a positive frame length, the values come back as stored.
    start = m_motionStart;
    enterLength = m_enterDuration;
    // A frame of no positive length (a negative rate's) shifts nothing.
    if (!usesEnter() || m_frameDuration <= 0)
        return;
    const Ms frame = static_cast<Ms>(m_frameDuration);
    // Start 0, enter 1000 and a frame of 42 ms give start 42 and length 958; each shift happens
    // only when its length exceeds a frame.
    if (m_duration > frame)
        start += frame;
    if (m_enterDuration > frame)
        enterLength -= frame;
}

void CSubtitleEffect::FixCharEnterExitTime(Ms &enterStart, Ms &enterEnd, Ms &exitStart, Ms &exitEnd,
                                           Ms enterLength, Ms exitLength) const
{
    exitEnd = exitStart + exitLength;
    enterEnd = enterStart + enterLength;
    if (!m_combined)
        return;
    // In a combined effect the unused part shrinks to an instant at the catch time: an enter-only
    // effect never exits before the hand-over, and an exit-only one appears there.
    if (m_usingType == SubtitleEffect::EffectUsingType_Enter)
        exitStart = exitEnd = m_catchTime;
    else if (m_usingType == SubtitleEffect::EffectUsingType_Exit)
        enterStart = enterEnd = m_catchTime;
}

void CSubtitleEffect::HeadEffectCatchAlphaString(AssWriter &out) const
{
    // A zero-length transform at the catch time makes the text fully transparent at the moment the
    // other part takes over.
    out.format("{\\t(%llu,%llu,\\alphaff)}", m_catchTime, m_catchTime);
}

void CSubtitleEffect::TailEffectCatchAlphaString(AssWriter &out) const
{
    out.newline();
    // The exit copy starts on a new line fully transparent and gets the layer's four alphas back
    // at the catch time.
    out.format("{\\alphaff\\t(%llu,%llu,\\1a%x\\2a%x\\3a%x\\4a%x)}", m_catchTime, m_catchTime, m_alpha[0],
               m_alpha[1], m_alpha[2], m_alpha[3]);
}

bool CSubtitleEffect::usesEnter() const
{
    return m_usingType == SubtitleEffect::EffectUsingType_Enter || m_usingType == SubtitleEffect::EffectUsingType_Both;
}

bool CSubtitleEffect::usesExit() const
{
    return m_usingType == SubtitleEffect::EffectUsingType_Exit || m_usingType == SubtitleEffect::EffectUsingType_Both;
}

bool CSubtitleEffect::handsOver() const
{
    // Only when this is true does slideFrame add the catch strings that switch between the two
    // copies of the text.
    return m_combined || m_usingType == SubtitleEffect::EffectUsingType_Both;
}

Ms CSubtitleEffect::exitStart() const
{
    // An exit longer than the motion span starts at the layer's start instead of wrapping.
    return minus(m_motionEnd, m_exitDuration);
}

void CSubtitleEffect::enterSpan(Ms &start, Ms &length) const
{
    // Returns the motion start and enter length shifted by one frame when the enter part is used.
    FixHeadWitrhFrameDuration(start, length);
}

void CSubtitleEffect::setOutput(AssWriter &out)
{
    // A using type with neither part writes nothing, which is no text at all.
    if (out.empty())
        return;
    m_dst.swap(out.text());
    m_hasDst = true;
}

double CSubtitleEffect::normalizedAngle(double degrees)
{
    // Whole turns toward zero in one step, then into [0, 360]: 400 gives 40, 720 gives 360,
    // -400 gives 320.
    double t = degrees;
    if (std::fabs(t) > 360) {
        double rest = std::fmod(std::fabs(t), 360.0);
        if (rest == 0)
            rest = 360;
        t = t < 0 ? -rest : rest;
    }
    if (t < 0)
        t += 360;
    return t;
}

CSubtitleEffect::Geometry CSubtitleEffect::geometry() const
{
    Geometry g;
    g.Rx = m_resX;
    g.Ry = m_resY;
    g.Cw = m_canvasW;
    g.Ch = m_canvasH;
    g.px = m_posX;
    g.py = m_posY;
    g.sx = m_scaleX;
    g.sy = m_scaleY;
    g.kx = m_resScaleX;
    g.ky = m_resScaleY;
    g.O = m_outlineSize;
    g.tw = m_textRectW;
    g.th = m_textRectH;
    g.theta = m_angle;
    // Degrees to radians with pi cut to nine decimals.
    g.phi = m_angle * 3.141592653 / 180;
    g.x0 = ti(g.Rx * g.px);
    g.y0 = ti(g.Ry * g.py);
    g.A = static_cast<int>(m_alignment);
    // Every alignment SetAlignment accepts has low bits 1, 2 or 3, which the slide effects read as
    // left, centre and right.
    g.a = static_cast<int>(m_alignment & 3);
    // The geometric mean of the two scales as a fraction, corrected by the canvas-to-resolution
    // aspect: at 100 percent each and equal aspects it is 1, so Mx is O times kx.
    const double shape = std::sqrt(g.sx * g.sy / 10000) * (g.Cw * g.Ry) / (g.Ch * g.Rx);
    g.Mx = g.O * g.kx * shape;
    g.My = g.O * g.ky * shape;
    const double s = std::fabs(std::sin(g.phi));
    const double c = std::fabs(std::cos(g.phi));
    // The rotated text rectangle projected on the x axis, converted from canvas to output pixels,
    // plus a margin on each side; tw is a fraction of the canvas width, so at angle 0 with tw 0.5
    // and Rx 1920 this is 960 + 2Mx.
    g.Wx = 2 * g.Mx + (g.Cw * g.tw * c + g.Ch * g.th * s) * g.Rx / g.Cw;
    g.Wy = 2 * g.My + (g.Cw * g.tw * s + g.Ch * g.th * c) * g.Ry / g.Ch;
    g.Px = g.sx * g.kx / 100;
    g.Py = g.sy * g.ky / 100;
    g.thetaN = normalizedAngle(g.theta);
    // hx and hy are the text height's extents along x and y in output pixels; cwx and cwy keep the
    // sign of the width's projections.
    g.hx = (g.Rx / g.Cw) * g.Ch * g.th * s;
    g.hy = (g.Ry / g.Ch) * g.Ch * g.th * c;
    g.cwx = (g.Rx / g.Cw) * g.Cw * g.tw * std::cos(g.phi);
    g.cwy = (g.Ry / g.Ch) * g.Cw * g.tw * std::sin(g.phi);
    return g;
}

// ---------------------------------------------------------------------------------------
// Static styles

void CSubtitleEffect::NormalEffect(const char *text)
{
    // Empty text writes nothing, so ProcessString returns null.
    if (!text || !*text)
        return;
    AssWriter out;
    out.append(text);
    setOutput(out);
}

void CSubtitleEffect::BlurEffect(const char *text)
{
    if (!text || !*text)
        return;
    const Geometry g = geometry();
    AssWriter out;
    // The Edge Blur value is printed with one decimal.
    out.format("{\\a%d\\pos(%d,%d)}{\\blur%.1lf}", g.A, g.x0, g.y0, param("Edge Blur"));
    out.append(text);
    setOutput(out);
}

void CSubtitleEffect::ColorEffect(const char *text)
{
    if (!text || !*text)
        return;
    const Geometry g = geometry();
    const double start = param("Start Color");
    const double step = param("Step Color");
    // The parameter is a fraction of 0xFFFFFF: 0.5 gives 0x800000.
    const uint32_t startColour = present(start) ? static_cast<uint32_t>(ti(start * 16777215 + 0.5)) : 0;
    const uint32_t stepColour = present(step) ? static_cast<uint32_t>(ti(step * 16777215 + 0.5)) : 0;
    // The start offset is added to the primary colour, and each character adds one more step.
    uint32_t value = startColour + m_color[0];
    AssWriter out;
    out.format("{\\a%d\\pos(%d,%d)}", g.A, g.x0, g.y0);
    for (const Character &c : characters(text)) {
        // Masking wraps the sum into 24 bits: 0xFFFFF0 plus a step of 0x20 gives 0x000010.
        value &= 0xFFFFFF;
        out.format("{\\1c%x}", value);
        out.append(c.bytes, c.length);
        value += stepColour;
    }
    setOutput(out);
}

void CSubtitleEffect::NarrowEffect(const char *text)
{
    if (!text || !*text)
        return;
    const Geometry g = geometry();
    // Step is centred on 50: a Step of 60 grows each character by 10 percent of its size over the
    // one before.
    const double step = param("Step") - 50;
    double h = 100;
    AssWriter out;
    out.format("{\\a%d\\pos(%d,%d)}", g.A, g.x0, g.y0);
    for (const Character &c : characters(text)) {
        // Both scales are the layer scale times h percent: sx 100, kx 1 and h 100 give 100.00.
        out.format("{\\fscx%.2lf\\fscy%.2lf}", g.sx * g.kx / 100 * h, g.sy * g.ky / 100 * h);
        out.append(c.bytes, c.length);
        // A size that would reach 0 or less stays at 1.
        h = h + step <= 0 ? 1 : h + step;
    }
    setOutput(out);
}

void CSubtitleEffect::ArcuateEffect(const char *text)
{
    if (!text || !*text)
        return;
    const Geometry g = geometry();
    const double flare = param("Flare Angle");
    const double radius = param("Radius");
    const double rotate = param("Rotate");
    const std::vector<Character> chars = characters(text);
    const double n = static_cast<double>(chars.size());
    // The radius is in units of a 288-line frame, scaled to the resolution and by sy: radius 100
    // at Ry 1080 and sy 100 puts the characters 375 pixels above the anchor.
    const int placedY = g.y0 - ti(g.sy * (radius * g.Ry / 288) / 100);
    double turned = 0;
    AssWriter out;
    // Each character is its own line, turned about the anchor by \org and \frz; a flare of 90 over
    // three characters turns them 0, 30 and 60 degrees.
    for (size_t k = 0; k < chars.size(); ++k) {
        if (k > 0)
            out.newline();
        out.format("{\\a6\\org(%d,%d)}{\\pos(%d,%d)\\frz%.1lf}", g.x0, g.y0, g.x0, placedY, rotate - turned - g.theta);
        out.append(chars[k].bytes, chars[k].length);
        turned += flare / n;
    }
    setOutput(out);
}

void CSubtitleEffect::CurveEffect(const char *text)
{
    if (!text || !*text)
        return;
    const Geometry g = geometry();
    // Curvature is centred on 3: a Curvature of 4 gives c 1.6.
    const double c = (param("Curvature") - 3) * 0.4 * 4;
    const double turns = param("Turn Count");
    const int b = ti(turns);
    // Without a Turn Count of at least 1 every character gets shear 0.
    const bool shears = present(turns) && b >= 1;
    double step = shears ? c / b : 0;
    double shear = shears ? b * step * -0.5 : 0;
    long long k = 0;
    AssWriter out;
    out.format("{\\a%d\\pos(%d,%d)}", g.A, g.x0, g.y0);
    for (const Character &ch : characters(text)) {
        out.format("{\\fay%.2lf}", shear);
        out.append(ch.bytes, ch.length);
        if (!shears)
            continue;
        ++k;
        shear += step;
        // The shear moves by one step each character and reverses every b characters: c 1.6 and b
        // 2 give -0.8, 0, 0.8, 0, -0.8.
        if (k % b == 0)
            step = -step;
    }
    setOutput(out);
}

// ---------------------------------------------------------------------------------------
// Slide-in and slide-out effects

void CSubtitleEffect::slideFrame(const char *text, const std::string &enterBlock, const std::string &exitBlock)
{
    AssWriter head;
    HeadEffectCatchAlphaString(head);
    AssWriter tail;
    TailEffectCatchAlphaString(tail);
    // The default catch strings act at m_catchTime.
    slideFrame(text, enterBlock, exitBlock, head.text(), tail.text());
}

void CSubtitleEffect::slideFrame(const char *text, const std::string &enterBlock, const std::string &exitBlock,
                                 const std::string &headCatch, const std::string &tailCatch)
{
    AssWriter out;
    // With both parts the text appears twice, and the catch strings hide the enter copy and reveal
    // the exit copy at the same instant.
    if (usesEnter()) {
        out.append(enterBlock);
        if (handsOver())
            out.append(headCatch);
        out.append(text);
    }
    if (usesExit()) {
        if (handsOver())
            out.append(tailCatch);
        out.append(exitBlock);
        out.append(text);
    }
    setOutput(out);
}

void CSubtitleEffect::BrakeEffect(const char *text)
{
    if (!text || !*text)
        return;
    // CheckTime must come first, as enterSpan and the exit times read the clamped values.
    CheckTime(-1, -1);
    const Geometry g = geometry();
    Ms b, d;
    enterSpan(b, d);
    const Ms E = m_motionEnd, EX = m_exitDuration;
    int startX, endX;
    // The start and end lie off the frame on the side that matches the horizontal alignment.
    if (g.a == 3) {
        startX = ti(-g.O * g.kx);
        endX = ti(g.Wx + g.Rx);
    } else if (g.a == 2) {
        startX = ti(-g.Wx / 2);
        endX = ti(g.Wx / 2 + g.Rx);
    } else {
        startX = ti(-g.Wx);
        endX = ti(g.O * g.kx + g.Rx);
    }
    const int y = ti(g.Ry * g.py);
    // F is 40 percent of the enter's end time, not of its length: b 42 and d 958 give F 400 and G
    // 879.
    Ms F = toMs((b + d) * 0.4);
    // F equal to b would give the spacing transform no length.
    if (F == b)
        F = b + 1;
    const Ms G = toMs(d * 0.5 + F);
    AssWriter enter;
    enter.format("{\\a%d\\move(%d,%d,%d,%d,%llu,%llu)\\t(%llu,%llu,0.2,\\fsp10)\\t(%llu,%llu,\\fsp0)}", g.A, startX, y,
                 g.x0, y, b, F, F, G, G, b + d);
    const Ms X = exitStart();
    const Ms H = toMs(0.5 * EX + X);
    const Ms I = toMs(EX * 0.1 + H);
    // With E 5000 and EX 1000, X is 4000, H 4500 and I 4600; J steps back 1 ms only when H lands
    // on E.
    const Ms J = H == E ? minus(E, 1) : H;
    AssWriter exit;
    exit.format("{\\a%d\\t(%llu,%llu,0.2,\\fsp-5)\\t(%llu,%llu,\\fsp5)\\move(%d,%d,%d,%d,%llu,%llu)}", g.A, X, J, J, I,
                g.x0, y, endX, y, J, E);
    slideFrame(text, enter.text(), exit.text());
}

void CSubtitleEffect::FallEffect(const char *text)
{
    if (!text || !*text)
        return;
    CheckTime(-1, -1);
    const Geometry g = geometry();
    Ms b, d;
    enterSpan(b, d);
    const Ms E = m_motionEnd, EX = m_exitDuration;
    // Hy is the rotated text's vertical extent; the text starts Hy plus a margin above the frame.
    const double Hy = (g.Cw * g.tw * std::fabs(std::sin(g.phi)) + g.Ch * g.th * std::fabs(std::cos(g.phi))) * g.Ry / g.Ch;
    const int xb = ti(g.Rx * g.px - 0.5 * g.Ch * g.th * std::sin(g.phi) * g.Rx / g.Cw);
    const int yb = ti(0.5 * g.Ch * g.th * std::cos(g.phi) * g.Ry / g.Ch + g.Ry * g.py);
    const double t = g.sy * g.ky / 100;
    // With b 0 and d 1000 the text falls until 400, squashes to 50 percent height by 500,
    // stretches to 120 by 800 and settles at 100 by 1000.
    Ms G = toMs(0.4 * d + b);
    if (G == b)
        G = b + 1;
    const Ms H = toMs(0.1 * d + G);
    const Ms I = toMs(0.3 * d + H);
    AssWriter enter;
    enter.format("{\\a%d\\move(%d,%d,%d,%d,%llu,%llu)\\t(%llu,%llu,\\fscy%d)\\t(%llu,%llu,\\fscy%d)\\t(%llu,%llu,\\fscy%d)}",
                 g.a, xb, ti(-Hy - g.My), xb, yb, b, G, G, H, ti(50 * t + 0.5), H, I, ti(120 * t + 0.5), I, b + d,
                 ti(100 * t + 0.5));
    const Ms X = exitStart();
    // The exit squashes to 80 percent, stretches to 120, and drops below the frame from H2 to E.
    const Ms H2 = toMs(0.2 * EX + X);
    const Ms I2 = toMs(0.4 * EX + H2);
    AssWriter exit;
    exit.format("{\\a%d\\t(%llu,%llu,\\fscy%d)\\t(%llu,%llu,\\fscy%d)\\move(%d,%d,%d,%d,%llu,%llu)}", g.a, X, H2,
                ti(t * 80), H2, I2, ti(120 * t), xb, yb, xb, ti(2 * g.My + Hy + g.Ry), H2, E);
    // Fall hands over when its own enter ends, not at the catch time.
    const Ms at = b + d;
    AssWriter head;
    // The hand-over also shrinks the width to 0 along with the alpha.
    head.format("{\\t(%llu,%llu,\\alphaff\\fscx0)}", at, at);
    AssWriter tail;
    tail.newline();
    tail.format("{\\alphaff\\t(%llu,%llu,\\1a%x\\2a%x\\3a%x\\4a%x)}", at, at, m_alpha[0], m_alpha[1], m_alpha[2],
                m_alpha[3]);
    slideFrame(text, enter.text(), exit.text(), head.text(), tail.text());
}

void CSubtitleEffect::RevealEffect(const char *text)
{
    if (!text || !*text)
        return;
    CheckTime(-1, -1);
    const Geometry g = geometry();
    Ms b, d;
    enterSpan(b, d);
    const Ms E = m_motionEnd, EX = m_exitDuration;
    double startOffset, endOffset;
    // The offsets put the text just off the left edge at the start and just off the right edge at
    // the end, by alignment.
    if (g.a == 1) {
        startOffset = g.Wx;
        endOffset = g.Mx;
    } else if (g.a == 3) {
        startOffset = g.Mx;
        endOffset = g.Wx;
    } else {
        startOffset = endOffset = g.Wx / 2;
    }
    const int y = ti(g.Ry * g.py);
    // A zero enter length would make the alpha transform start and end together, so J moves 1 ms
    // on.
    const Ms J = d == 0 ? b + 1 : b + d;
    AssWriter enter;
    // The text slides in transparent with spacing 20, and in the second half of the enter the
    // spacing closes and the alpha returns.
    enter.format("{\\a%d\\fsp20\\alphaff\\move(%d,%d,%d,%d,%llu,%llu)\\t(%llu,%llu,\\fsp0\\1a%x\\2a%x\\3a%x\\4a%x)}", g.A,
                 ti(-startOffset), y, g.x0, y, b, J, b + d / 2, J, m_alpha[0], m_alpha[1], m_alpha[2], m_alpha[3]);
    // Without an exit length the exit starts 1 ms before the motion end.
    const Ms gs = EX == 0 ? minus(E, 1) : exitStart();
    AssWriter exit;
    exit.format("{\\a%d\\move(%d,%d,%d,%d,%llu,%llu)\\t(%llu,%llu,\\fsp20\\alphaff)}", g.A, g.x0, y,
                ti(endOffset + g.Rx), y, gs, E, gs, gs + EX / 2);
    slideFrame(text, enter.text(), exit.text());
}

void CSubtitleEffect::PushEffect(const char *text)
{
    if (!text || !*text)
        return;
    CheckTime(-1, -1);
    const Geometry g = geometry();
    Ms b, d;
    enterSpan(b, d);
    int L, R;
    // The clip spans the text's final box over the full height, so the text appears only as it
    // slides into that box.
    if (g.a == 1) {
        L = g.x0;
        R = ti(g.Wx + g.x0);
    } else if (g.a == 3) {
        L = ti(g.x0 - g.Wx);
        R = g.x0;
    } else {
        L = ti(g.x0 - g.Wx / 2);
        R = ti(g.Wx / 2 + g.x0);
    }
    const int y = ti(g.Ry * g.py);
    const int Ry = static_cast<int>(m_resY);
    const char *format = "{\\a%d\\clip(%d,%d,%d,%d)\\move(%d,%d,%d,%d,%llu,%llu)}";
    AssWriter enter;
    // The enter moves from one box width to the left onto the anchor; the exit moves one box width
    // onward to the right.
    enter.format(format, g.A, L, 0, R, Ry, ti(g.x0 - g.Wx), y, g.x0, y, b, b + d);
    AssWriter exit;
    exit.format(format, g.A, L, 0, R, Ry, g.x0, y, ti(g.Wx + g.x0), y, exitStart(), m_motionEnd);
    slideFrame(text, enter.text(), exit.text());
}

void CSubtitleEffect::insertEffect(const char *text, Side side)
{
    if (!text || !*text)
        return;
    CheckTime(-1, -1);
    const Geometry g = geometry();
    Ms b, d;
    enterSpan(b, d);
    // frontHalfX holds for angles within 90 degrees of 0, frontHalfY for angles below 180.
    const bool frontHalfX = g.thetaN < 90 || g.thetaN > 270;
    const bool frontHalfY = g.thetaN < 180;
    // The default clip is the whole frame; each side narrows one pair of its edges.
    int clip[4] = {0, 0, static_cast<int>(m_resX), static_cast<int>(m_resY)};
    int offX = g.x0, offY = ti(g.Ry * g.py);
    int atX = g.x0, atY = ti(g.Ry * g.py);
    switch (side) {
    case Left: {
        int L = ti(g.x0 - g.Wx / 2);
        // Unless the box's left edge reaches past the frame's width, the clip runs to the frame's
        // right edge.
        const int R = L < g.Rx ? static_cast<int>(m_resX) : ti(g.Wx / 2 + g.x0);
        // For left and right alignments the edge is moved by the rotated height and width
        // projections, which side depending on the angle.
        if (g.a == 3)
            L = frontHalfX ? ti(g.x0 - g.hx / 2 - g.cwx - g.Mx) : ti(g.x0 - g.hx / 2 - g.Mx);
        else if (g.a == 1)
            L = frontHalfX ? ti(g.x0 - g.hx / 2 - g.Mx) : ti(g.x0 - g.hx / 2 + g.cwx - g.Mx);
        clip[0] = L;
        clip[2] = R;
        offX = ti(g.x0 - g.Wx);
        break;
    }
    case Right: {
        int R = ti(g.x0 + g.Wx / 2);
        // Unless the box's right edge lies left of pixel 1, the clip starts at the frame's left
        // edge.
        const int L = R < 1 ? ti(g.x0 - g.Wx / 2) : 0;
        if (g.a == 3)
            R = frontHalfX ? ti(g.Mx + g.x0 + g.hx / 2) : ti(g.Mx + g.x0 + g.hx / 2 - g.cwx);
        else if (g.a == 1)
            R = frontHalfX ? ti(g.Mx + g.x0 + g.hx / 2 + g.cwx) : ti(g.Mx + g.x0 + g.hx / 2);
        clip[0] = L;
        clip[2] = R;
        offX = ti(g.x0 + g.Wx);
        break;
    }
    case Up: {
        atX = ti(g.Rx * g.px);
        atY = g.y0;
        int T = ti(g.y0 - g.Wy / 2);
        // Unless the box's top reaches past the frame's height, the clip runs to the frame's
        // bottom.
        const int B = T < g.Ry ? static_cast<int>(m_resY) : ti(g.Wy / 2 + g.y0);
        if (g.a == 3)
            T = frontHalfY ? ti(g.y0 - g.hy / 2 - g.cwy - g.My) : ti(g.y0 - g.hy / 2 - g.My);
        else if (g.a == 1)
            T = frontHalfY ? ti(g.y0 - g.hy / 2 - g.My) : ti(g.y0 - g.hy / 2 + g.cwy - g.My);
        clip[1] = T;
        clip[3] = B;
        offX = atX;
        offY = ti(g.y0 - g.Wy);
        break;
    }
    case Down: {
        atX = ti(g.Rx * g.px);
        atY = g.y0;
        int B = ti(g.y0 + g.Wy / 2);
        // Unless the box's bottom lies above pixel 1, the clip starts at the frame's top.
        const int T = B < 1 ? ti(g.y0 - g.Wy / 2) : 0;
        if (g.a == 3)
            B = frontHalfY ? ti(g.My + g.hy / 2 + g.y0) : ti(g.My + g.y0 + g.hy / 2 - g.cwy);
        else if (g.a == 1)
            B = frontHalfY ? ti(g.My + g.y0 + g.hy / 2 + g.cwy) : ti(g.My + g.hy / 2 + g.y0);
        clip[1] = T;
        clip[3] = B;
        offX = atX;
        offY = ti(g.y0 + g.Wy);
        break;
    }
    }
    const char *format = "{\\a%d\\clip(%d,%d,%d,%d)\\move(%d,%d,%d,%d,%llu,%llu)}";
    AssWriter enter;
    enter.format(format, g.A, clip[0], clip[1], clip[2], clip[3], offX, offY, atX, atY, b, b + d);
    AssWriter exit;
    // The exit uses the same clip and reverses the move, leaving toward the side it came from.
    exit.format(format, g.A, clip[0], clip[1], clip[2], clip[3], atX, atY, offX, offY, exitStart(), m_motionEnd);
    slideFrame(text, enter.text(), exit.text());
}

void CSubtitleEffect::LeftInsertEffect(const char *text)
{
    insertEffect(text, Left);
}

void CSubtitleEffect::RightInsertEffect(const char *text)
{
    insertEffect(text, Right);
}

void CSubtitleEffect::UpInsertEffect(const char *text)
{
    insertEffect(text, Up);
}

void CSubtitleEffect::DownInsertEffect(const char *text)
{
    insertEffect(text, Down);
}

void CSubtitleEffect::scrollEffect(const char *text, Side side)
{
    if (!text || !*text)
        return;
    CheckTime(-1, -1);
    const Geometry g = geometry();
    Ms b, d;
    enterSpan(b, d);
    int far, near;
    // far and near are positions beyond the two frame edges, chosen by the alignment and by which
    // half the angle lies in.
    if (side == Left || side == Right) {
        const bool front = g.thetaN < 90 || g.thetaN > 270;
        if (g.a == 2) {
            far = static_cast<int>(m_resX) + ti(g.Wx / 2);
            near = -ti(g.Wx / 2);
        } else if ((g.a == 1 && front) || (g.a == 3 && !front)) {
            far = ti(g.Rx + g.Mx + g.hx / 2);
            near = ti(g.Mx - g.Wx + g.hx / 2);
        } else {
            far = ti(g.Wx + g.Rx - g.Mx - g.hx / 2);
            near = ti(-g.Mx - g.hx / 2);
        }
    } else {
        const bool low = g.thetaN < 180;
        if (g.a == 2) {
            far = static_cast<int>(m_resY) + ti(g.Wy / 2);
            near = -ti(g.Wy / 2);
        } else if ((g.a == 1 && !low) || (g.a == 3 && low)) {
            far = ti(g.Wy + g.Ry - g.My - g.hy / 2);
            near = ti(-g.My - g.hy / 2);
        } else {
            far = ti(g.Ry + g.My + g.hy / 2);
            near = ti(g.My - g.Wy + g.hy / 2);
        }
    }
    const int x = ti(g.Rx * g.px);
    const int y = ti(g.Ry * g.py);
    int from[2] = {0, 0}, to[2] = {0, 0};
    // Each side pairs the enter start and the exit end: Left comes in from far and leaves toward
    // near.
    switch (side) {
    case Left:
        from[0] = far, from[1] = y, to[0] = near, to[1] = y;
        break;
    case Right:
        from[0] = near, from[1] = y, to[0] = far, to[1] = y;
        break;
    case Up:
        from[0] = x, from[1] = far, to[0] = x, to[1] = near;
        break;
    case Down:
        from[0] = x, from[1] = near, to[0] = x, to[1] = far;
        break;
    }
    const int atX = side == Left || side == Right ? g.x0 : x;
    const int atY = side == Left || side == Right ? y : g.y0;
    const char *format = "{\\a%d\\move(%d,%d,%d,%d,%llu,%llu)}";
    AssWriter enter;
    enter.format(format, g.A, from[0], from[1], atX, atY, b, b + d);
    AssWriter exit;
    exit.format(format, g.A, atX, atY, to[0], to[1], exitStart(), m_motionEnd);
    slideFrame(text, enter.text(), exit.text());
}

void CSubtitleEffect::LeftScrollEffect(const char *text)
{
    scrollEffect(text, Left);
}

void CSubtitleEffect::RightScrollEffect(const char *text)
{
    scrollEffect(text, Right);
}

void CSubtitleEffect::UpScrollEffect(const char *text)
{
    scrollEffect(text, Up);
}

void CSubtitleEffect::DownScrollEffect(const char *text)
{
    scrollEffect(text, Down);
}

// ---------------------------------------------------------------------------------------
// Whole-text timed effects

void CSubtitleEffect::rollEffect(const char *text, Side side)
{
    if (!text || !*text)
        return;
    CheckTime(-1, -1);
    const Geometry g = geometry();
    Ms b, d;
    enterSpan(b, d);
    int from[2] = {0, 0}, to[2] = {0, 0};
    // The text moves once from start to end over the whole span from b to the motion end, with no
    // pause at the anchor.
    if (side == Left || side == Right) {
        int start, end;
        if (g.a == 1) {
            start = static_cast<int>(m_resX);
            end = ti(-g.Wx);
        } else if (g.a == 2) {
            start = ti(g.Wx / 2 + g.Rx);
            end = ti(-g.Wx / 2);
        } else {
            start = ti(g.Wx + g.Rx);
            end = 0;
        }
        if (side == Right)
            std::swap(start, end);
        from[0] = start, from[1] = g.y0, to[0] = end, to[1] = g.y0;
    } else {
        // Vertically the text runs from half a box below the frame to half a box above it; Down
        // swaps the two.
        const int h = ti(g.Wy / 2);
        int start = static_cast<int>(m_resY) + h, end = -h;
        if (side == Down)
            std::swap(start, end);
        from[0] = g.x0, from[1] = start, to[0] = g.x0, to[1] = end;
    }
    AssWriter out;
    out.format("{\\a%d\\move(%d,%d,%d,%d,%llu,%llu)}", g.A, from[0], from[1], to[0], to[1], b, m_motionEnd);
    out.append(text);
    setOutput(out);
}

void CSubtitleEffect::LeftRollEffect(const char *text)
{
    rollEffect(text, Left);
}

void CSubtitleEffect::RightRollEffect(const char *text)
{
    rollEffect(text, Right);
}

void CSubtitleEffect::UpRollEffect(const char *text)
{
    rollEffect(text, Up);
}

void CSubtitleEffect::DownRollEffect(const char *text)
{
    rollEffect(text, Down);
}

void CSubtitleEffect::fadeSlideEffect(const char *text, Side side)
{
    if (!text || !*text)
        return;
    CheckTime(-1, -1);
    const Geometry g = geometry();
    Ms b, d;
    enterSpan(b, d);
    // One sixth of the resolution each way: 1920 gives 320.
    const int dx = static_cast<int>(m_resX / 6);
    const int dy = static_cast<int>(m_resY / 6);
    int from[2] = {g.x0, g.y0}, to[2] = {g.x0, g.y0};
    switch (side) {
    case Left:
        from[0] = g.x0 + dx, to[0] = g.x0 - dx;
        break;
    case Right:
        from[0] = g.x0 - dx, to[0] = g.x0 + dx;
        break;
    case Up:
        from[1] = g.y0 + dy, to[1] = g.y0 - dy;
        break;
    case Down:
        from[1] = g.y0 - dy, to[1] = g.y0 + dy;
        break;
    }
    const Ms E = m_motionEnd;
    AssWriter out;
    // The text moves for the whole span while \fade brings it in over b to b + d and out over the
    // exit span.
    out.format("{\\a%d\\move(%d,%d,%d,%d,%llu,%llu)\\fade(255,0,255,%llu,%llu,%llu,%llu)}", g.A, from[0], from[1],
               to[0], to[1], b, E, b, b + d, exitStart(), E);
    out.append(text);
    setOutput(out);
}

void CSubtitleEffect::FadeSlideLeftEffect(const char *text)
{
    fadeSlideEffect(text, Left);
}

void CSubtitleEffect::FadeSlideRightEffect(const char *text)
{
    fadeSlideEffect(text, Right);
}

void CSubtitleEffect::FadeSlideUpEffect(const char *text)
{
    fadeSlideEffect(text, Up);
}

void CSubtitleEffect::FadeSlideDownEffect(const char *text)
{
    fadeSlideEffect(text, Down);
}

void CSubtitleEffect::FadeAllEffect(const char *text)
{
    if (!text || !*text)
        return;
    CheckTime(-1, -1);
    const Geometry g = geometry();
    Ms b, d;
    enterSpan(b, d);
    const double beginParam = param("Begin Alpha");
    const double endParam = param("End Alpha");
    // A missing Begin or End Alpha means 255, fully transparent.
    const unsigned begin = present(beginParam) ? static_cast<unsigned>(ti(beginParam)) : 255;
    const unsigned end = present(endParam) ? static_cast<unsigned>(ti(endParam)) : 255;
    // For an enter-only effect the exit transform starts and ends at the motion end, so the end
    // alpha applies only there.
    const Ms X = m_usingType == SubtitleEffect::EffectUsingType_Enter ? m_motionEnd : exitStart();
    AssWriter out;
    out.format("{\\a%d\\pos(%d,%d)}", g.A, g.x0, g.y0);
    out.format("{\\alpha%x\\t(%llu,%llu,\\1a%x\\2a%x\\3a%x\\4a%x)\\t(%llu,%llu,\\alpha%x)}", begin, b, b + d,
               m_alpha[0], m_alpha[1], m_alpha[2], m_alpha[3], X, m_motionEnd, end);
    out.append(text);
    setOutput(out);
}

void CSubtitleEffect::ZoomIn1Effect(const char *text)
{
    if (!text || !*text)
        return;
    CheckTime(-1, -1);
    const Geometry g = geometry();
    Ms b, d;
    enterSpan(b, d);
    const Ms E = m_motionEnd;
    const Ms X = m_usingType == SubtitleEffect::EffectUsingType_Enter ? E : exitStart();
    AssWriter out;
    // The text shows at 30 percent scale after 1 ms, grows to 100 percent with acceleration 0.5,
    // shrinks back during the exit and vanishes at E.
    out.format("{\\a%d\\alphaff\\fscx%d\\fscy%d\\pos(%d,%d)\\t(%llu,%llu,\\1a%x\\2a%x\\3a%x\\4a%x)"
               "\\t(%llu,%llu,0.5,\\fscx%d\\fscy%d)\\t(%llu,%llu,0.5,\\fscx%d\\fscy%d)\\t(%llu,%llu,\\alphaff)}",
               g.A, g.scaleX(30), g.scaleY(30), g.x0, g.y0, b, b + 1, m_alpha[0], m_alpha[1], m_alpha[2], m_alpha[3], b,
               b + d, g.scaleX(100), g.scaleY(100), X, E, g.scaleX(30), g.scaleY(30), E, E);
    out.append(text);
    setOutput(out);
}

void CSubtitleEffect::ZoomIn2Effect(const char *text)
{
    if (!text || !*text)
        return;
    const Geometry g = geometry();
    // ZoomIn2 skips CheckTime and moves the start one frame on by the same rule as
    // FixHeadWitrhFrameDuration; the text grows to 1000 percent over the whole duration.
    Ms s = m_motionStart;
    if (usesEnter() && m_frameDuration > 0 && m_duration > static_cast<Ms>(m_frameDuration))
        s += static_cast<Ms>(m_frameDuration);
    AssWriter out;
    out.format("{\\a%d\\pos(%d,%d)\\t(%llu,%llu,\\fscx%d\\fscy%d)}", g.A, g.x0, g.y0, s, m_duration + s,
               g.scaleX(1000), g.scaleY(1000));
    out.append(text);
    setOutput(out);
}

void CSubtitleEffect::rotateZoomIn1(const char *text, double turn)
{
    if (!text || !*text)
        return;
    CheckTime(-1, -1);
    const Geometry g = geometry();
    Ms b, d;
    enterSpan(b, d);
    // A nonzero angle is mirrored and stored back, so each call flips it again: 30 becomes 330,
    // and a second call returns 30.
    const double u = std::fabs(m_angle) < 0.00001 ? m_angle : 360 - m_angle;
    m_angle = u;
    AssWriter out;
    out.format("{\\a%d\\pos(%d,%d)\\frz%.2lf\\fscx%d\\fscy%d\\t(%llu,%llu,\\fscx%d\\fscy%d\\frz%.2lf)}", g.A, g.x0, g.y0,
               u, g.scaleX(50), g.scaleY(50), b, b + d, g.scaleX(100), g.scaleY(100), u + turn);
    out.append(text);
    setOutput(out);
}

void CSubtitleEffect::RotateZoomIn1Effect(const char *text)
{
    rotateZoomIn1(text, 360);
}

void CSubtitleEffect::ClockwiseRotateZoomIn1Effect(const char *text)
{
    rotateZoomIn1(text, -360);
}

void CSubtitleEffect::RotateZoomIn2Effect(const char *text)
{
    if (!text || !*text)
        return;
    CheckTime(-1, -1);
    const Geometry g = geometry();
    Ms b, d;
    enterSpan(b, d);
    const double u = std::fabs(m_angle) < 0.00001 ? m_angle : 360 - m_angle;
    m_angle = u;
    // w is a third of the enter, at least 1 ms: d 900 gives w 300 and G b + 300; d below 3 gives w
    // 1 and G b.
    const Ms w = d < 3 ? 1 : d / 3;
    const int Rx = static_cast<int>(m_resX), Ry = static_cast<int>(m_resY);
    const int xa = g.x0, yb = g.y0, xc = xa - Rx / 4, yd = yb + Ry / 4;
    const int e = g.scaleX(50), f = g.scaleY(50);
    const Ms G = b + (d < 3 ? 1 : 2 * (d / 3)) - w;
    AssWriter out;
    // The first line comes in from half a frame above and left of the anchor to a quarter frame
    // off it, turning from 190 degrees and shrinking to half size.
    out.format("{\\sts(%llu,%llu)\\a%d\\frz190\\move(%d,%d,%d,%d,%llu,%llu)\\t(%llu,%llu,\\frz0\\fscx%d\\fscy%d)}", 0ULL,
               w, g.A, xa - Rx / 2, yb - Ry / 2, xc, yd, b, b + w, b, b + w, e, f);
    out.append(text);
    out.newline();
    // The second line takes over at w, moves onto the anchor and turns to the mirrored angle, then
    // grows back to 100 percent.
    out.format("{\\sts(%llu,%llu)\\a%d\\frz0\\fscx%d\\fscy%d\\move(%d,%d,%d,%d,%llu,%llu)\\t(%llu,%llu,\\frz%.2lf)"
               "\\t(%llu,%llu,\\fscx%d\\fscy%d)}",
               w, minus(m_duration, w), g.A, e, f, xc, yd, xa, yb, 0ULL, G, 0ULL, G, u - 360, G, minus(d + b, w),
               g.scaleX(100), g.scaleY(100));
    out.append(text);
    setOutput(out);
}

void CSubtitleEffect::BoomEffect(const char *text)
{
    if (!text || !*text)
        return;
    CheckTime(-1, -1);
    const Geometry g = geometry();
    Ms b, d;
    enterSpan(b, d);
    const Ms E = m_motionEnd, EX = m_exitDuration;
    // With b 0 and d 800 the text grows to 120 percent by 400, shrinks to 90 by 600 and settles at
    // 100 by 800.
    const Ms o = b + d / 2, q = d / 4;
    const Ms X = m_usingType == SubtitleEffect::EffectUsingType_Enter ? E : exitStart();
    // The exit grows to 110 percent over its first quarter, then shrinks to 0 at E.
    const Ms t = X + EX / 4;
    AssWriter out;
    out.format("{\\a%d\\pos(%d,%d)\\fscx0\\fscy0\\t(%llu,%llu,\\fscx%d\\fscy%d)\\t(%llu,%llu,\\fscx%d\\fscy%d)"
               "\\t(%llu,%llu,\\fscx%d\\fscy%d)\\t(%llu,%llu,\\fscx%d\\fscy%d)\\t(%llu,%llu,\\fscx0\\fscy0)}",
               g.A, g.x0, g.y0, b, o, g.scaleX(120), g.scaleY(120), o, o + q, g.scaleX(90), g.scaleY(90), o + q, b + d,
               g.scaleX(100), g.scaleY(100), X, t, g.scaleX(110), g.scaleY(110), t, E);
    out.append(text);
    setOutput(out);
}

void CSubtitleEffect::ExpansionEffect(const char *text)
{
    if (!text || !*text)
        return;
    CheckTime(-1, -1);
    const Geometry g = geometry();
    Ms b, d;
    enterSpan(b, d);
    const Ms E = m_motionEnd;
    const Ms X = m_usingType == SubtitleEffect::EffectUsingType_Enter ? E : exitStart();
    AssWriter out;
    // Only the height animates, from 0 up to the layer's and back to 0 over the exit.
    out.format("{\\a%d\\pos(%d,%d)\\fscy0\\t(%llu,%llu,\\fscy%d)\\t(%llu,%llu,\\fscy0)}", g.A, g.x0, g.y0, b, b + d,
               g.scaleY(100), X, E);
    out.append(text);
    setOutput(out);
}

void CSubtitleEffect::GrowShrinkEffect(const char *text)
{
    if (!text || !*text)
        return;
    CheckTime(-1, -1);
    const Geometry g = geometry();
    const Ms S = m_motionStart, E = m_motionEnd;
    AssWriter out;
    // Unlike the other timed effects, the enter starts at the motion start itself, without the
    // frame shift.
    out.format("{\\a%d\\pos(%d,%d)\\fscx%d\\fscy%d\\t(%llu,%llu,0.3,\\fscx%d\\fscy%d)\\t(%llu,%llu,5,\\fscx%d\\fscy%d)}",
               g.A, g.x0, g.y0, g.scaleX(10), g.scaleY(10), S, S + m_enterDuration, g.scaleX(100), g.scaleY(100),
               exitStart(), E, g.scaleX(10), g.scaleY(10));
    out.append(text);
    setOutput(out);
}

void CSubtitleEffect::TestEffect(const char *text)
{
    GrowShrinkEffect(text);
}

void CSubtitleEffect::BeatEffect(const char *text)
{
    if (!text || !*text)
        return;
    CheckTime(-1, -1);
    const Geometry g = geometry();
    Ms b, d;
    enterSpan(b, d);
    // A Speed of 0.5 gives h 1 and a period of 750 ms; a Speed of 1.5 or more gives h 0.
    const double h = std::max(0.0, 1.5 - param("Speed"));
    const Ms p = toMs(750 * h);
    // A speed of 1.5 or more leaves no period: no beat rather than a division by zero.
    const Ms beats = std::fabs(h - 1.5) < 0.00001 || p == 0 ? 0 : toMs(static_cast<double>(d) / p + 0.5);
    const int size = static_cast<int>(m_fontSize);
    AssWriter out;
    out.format("{\\a%d\\pos(%d,%d)", g.A, g.x0, g.y0);
    Ms s = b;
    for (Ms i = 0; i < beats; ++i, s += p)
        out.format("\\t(%llu,%llu,\\fs%d)\\t(%llu,%llu,\\fs%d)", s, s + p / 6, size + 8, s + p / 6, s + p / 3, size);
    // This closes the tag block opened with the anchor, after every beat's transforms.
    out.append("}");
    out.append(text);
    setOutput(out);
}

// ---------------------------------------------------------------------------------------
// Per-character effects

namespace {

// One character's share of an enter or exit span and the step between characters' starts.
struct Spread
{
    // Lengths and steps are in milliseconds; character k starts k steps after the first.
    Ms enterLength, exitLength, enterStep, exitStep;
};

// Offset 0 gives each character the whole span; offset 1 gives it the span divided by n. With d
// 1000, n 4 and offset 0.5, the length is 250 + 750 × 0.5 = 625 and the step (1000 - 625) / 3 =
// 125, so the last character ends at 1000.
Spread spread(Ms d, Ms EX, Ms n, double offset, bool testTotals)
{
    Spread s;
    s.enterLength = toMs(d / n + (d - d / n) * (1 - offset));
    s.exitLength = toMs(EX / n + (EX - EX / n) * (1 - offset));
    s.enterStep = s.exitStep = 0;
    // With testTotals, a span below 2 ms gets no step.
    if (n >= 2) {
        // Lengths beyond their span (an offset outside 0 to 1) leave no room to step.
        if ((!testTotals || d >= 2) && s.enterLength < d)
            s.enterStep = (d - s.enterLength) / (n - 1);
        if ((!testTotals || EX >= 2) && s.exitLength < EX)
            s.exitStep = (EX - s.exitLength) / (n - 1);
    }
    return s;
}

} // namespace

void CSubtitleEffect::FlashEffect(const char *text)
{
    if (!text || !*text)
        return;
    CheckTime(-1, -1);
    const Geometry g = geometry();
    Ms b, d;
    enterSpan(b, d);
    const std::vector<Character> chars = characters(text);
    const Spread s = spread(d, m_exitDuration, chars.size(), param("Offset"), true);
    const Ms X = exitStart();
    // The alpha comes in over the first 40 percent of a character's enter; the fade to white takes
    // the first 60 percent of its exit.
    const Ms p = toMs(s.enterLength * 0.4), q = toMs(s.exitLength * 0.6);
    AssWriter out;
    out.format("{\\a%d\\pos(%d,%d)}", g.A, g.x0, g.y0);
    for (size_t k = 0; k < chars.size(); ++k) {
        Ms es = b + k * s.enterStep, ee, xs = X + k * s.exitStep, xe;
        FixCharEnterExitTime(es, ee, xs, xe, s.enterLength, s.exitLength);
        // Each character starts white and transparent, takes the layer's alphas and then its
        // colours, and during the exit whitens and fades out.
        out.format("{\\1cffffff\\2cffffff\\3cffffff\\4cffffff\\alphaff\\t(%llu,%llu,\\1a%x\\2a%x\\3a%x\\4a%x)"
                   "\\t(%llu,%llu,\\1c%x\\2c%x\\3c%x\\4c%x)\\t(%llu,%llu,\\1cffffff\\2cffffff\\3cffffff\\4cffffff)"
                   "\\t(%llu,%llu,\\alphaff)}",
                   es, es + p, m_alpha[0], m_alpha[1], m_alpha[2], m_alpha[3], es + p, ee, m_color[0], m_color[1],
                   m_color[2], m_color[3], xs, xs + q, xs + q, xe);
        out.append(chars[k].bytes, chars[k].length);
    }
    setOutput(out);
}

void CSubtitleEffect::FadeSinglyEffect(const char *text)
{
    if (!text || !*text)
        return;
    CheckTime(-1, -1);
    const Geometry g = geometry();
    Ms b, d;
    enterSpan(b, d);
    const std::vector<Character> chars = characters(text);
    const Spread s = spread(d, m_exitDuration, chars.size(), param("Offset"), true);
    const Ms X = exitStart();
    const double beginParam = param("Begin Alpha");
    const double endParam = param("End Alpha");
    const unsigned begin = present(beginParam) ? static_cast<unsigned>(ti(beginParam)) : 255;
    const unsigned end = present(endParam) ? static_cast<unsigned>(ti(endParam)) : 255;
    AssWriter out;
    out.format("{\\a%d\\pos(%d,%d)}", g.A, g.x0, g.y0);
    for (size_t k = 0; k < chars.size(); ++k) {
        Ms es = b + k * s.enterStep, ee, xs = X + k * s.exitStep, xe;
        FixCharEnterExitTime(es, ee, xs, xe, s.enterLength, s.exitLength);
        // Each character goes from the begin alpha to the layer's alphas over its own enter, then
        // to the end alpha over its exit.
        out.format("{\\alpha%x\\t(%llu,%llu,\\1a%x\\2a%x\\3a%x\\4a%x)\\t(%llu,%llu,\\alpha%x)}", begin, es, ee,
                   m_alpha[0], m_alpha[1], m_alpha[2], m_alpha[3], xs, xe, end);
        out.append(chars[k].bytes, chars[k].length);
    }
    setOutput(out);
}

void CSubtitleEffect::FloatInEffect(const char *text)
{
    if (!text || !*text)
        return;
    CheckTime(-1, -1);
    const Geometry g = geometry();
    Ms b, d;
    enterSpan(b, d);
    const std::vector<Character> chars = characters(text);
    const Spread s = spread(d, m_exitDuration, chars.size(), param("Offset"), true);
    AssWriter out;
    out.format("{\\a%d\\pos(%d,%d)}", g.A, g.x0, g.y0);
    for (size_t k = 0; k < chars.size(); ++k) {
        // The last character leaves first.
        Ms es = b + k * s.enterStep, ee, xs = minus(m_motionEnd, s.exitLength + k * s.exitStep), xe;
        FixCharEnterExitTime(es, ee, xs, xe, s.enterLength, s.exitLength);
        out.format("{\\alphaff\\fay1\\t(%llu,%llu,\\1a%x\\2a%x\\3a%x\\4a%x\\fay0)\\t(%llu,%llu,\\alphaff\\fay-1)}", es, ee,
                   m_alpha[0], m_alpha[1], m_alpha[2], m_alpha[3], xs, xe);
        out.append(chars[k].bytes, chars[k].length);
    }
    setOutput(out);
}

void CSubtitleEffect::PopUpEffect(const char *text)
{
    if (!text || !*text)
        return;
    CheckTime(-1, -1);
    const Geometry g = geometry();
    Ms b, d;
    enterSpan(b, d);
    const std::vector<Character> chars = characters(text);
    const Spread s = spread(d, m_exitDuration, chars.size(), param("Offset"), true);
    const Ms E = m_motionEnd;
    const Ms X = m_usingType == SubtitleEffect::EffectUsingType_Enter ? E : exitStart();
    const Ms h = s.enterLength / 2, quarter = s.enterLength / 4;
    AssWriter out;
    // The anchor is moved half the rotated text height along the angle, and the alignment is only
    // its low bits.
    out.format("{\\a%d\\pos(%d,%d)}", g.a, ti(g.Rx * (g.px - std::sin(g.phi) * (g.th * g.Ch * 0.5) / g.Cw)),
               ti(g.Ry * (std::cos(g.phi) * (g.th * g.Ch * 0.5) / g.Ch + g.py)));
    for (size_t k = 0; k < chars.size(); ++k) {
        Ms es = b + k * s.enterStep, ee, xs = X + k * s.exitStep, xe;
        FixCharEnterExitTime(es, ee, xs, xe, s.enterLength, s.exitLength);
        const Ms u = es + h;
        // Each character starts turned 90 degrees about x at 110 percent height, unfolds by half
        // its enter, drops to 90 percent over a quarter and settles at 100 by its end.
        out.format("{\\frx90\\fscy%d\\t(%llu,%llu,\\frx0)\\t(%llu,%llu,\\fscy%d)\\t(%llu,%llu,\\fscy%d)\\t(%llu,%llu,\\frx90)"
                   "\\t(%llu,%llu,\\fscx0)}",
                   g.scaleY(110), es, u, u, u + quarter, g.scaleY(90), u + quarter, ee, g.scaleY(100), xs, xe, E, E);
        out.append(chars[k].bytes, chars[k].length);
    }
    setOutput(out);
}

void CSubtitleEffect::PulsateEffect(const char *text)
{
    if (!text || !*text)
        return;
    CheckTime(-1, -1);
    const Geometry g = geometry();
    Ms b, d;
    enterSpan(b, d);
    const std::vector<Character> chars = characters(text);
    const Ms n = chars.size();
    const Ms EX = m_exitDuration;
    const double offset = param("Offset");
    // Each character takes (1 - offset) of the span, and the rest is divided by n, not n - 1: d
    // 1000, offset 0.5 and four characters give 500 and a step of 125, so the last ends at 875.
    const Ms le = toMs(d * (1 - offset)), lx = toMs(EX * (1 - offset));
    const Ms enterStep = n >= 2 ? minus(d, le) / n : 0;
    const Ms exitStep = n >= 2 ? minus(EX, lx) / n : 0;
    const Ms X = exitStart();
    AssWriter out;
    out.format("{\\a%d\\pos(%d,%d)}", g.a, ti(g.Rx * (g.px - std::sin(g.phi) * (g.th * g.Ch * 0.5) / g.Cw)),
               ti(g.Ry * (std::cos(g.phi) * (g.th * g.Ch * 0.5) / g.Ch + g.py)));
    for (size_t k = 0; k < chars.size(); ++k) {
        Ms es = b + k * enterStep, ee, xs = X + k * exitStep, xe;
        FixCharEnterExitTime(es, ee, xs, xe, le, lx);
        const Ms r = es + le / 2, j = le / 4, i = lx / 2;
        out.format("{\\fscy0\\t(%llu,%llu,\\fscy%d)\\t(%llu,%llu,\\fscy%d)\\t(%llu,%llu,\\fscy%d)\\t(%llu,%llu,\\fscy%d)"
                   "\\t(%llu,%llu,\\fscy0)}",
                   es, r, g.scaleY(120), r, r + j, g.scaleY(90), r + j, es + le, g.scaleY(100), xs, xs + i, g.scaleY(110),
                   xs + i, xs + lx);
        out.append(chars[k].bytes, chars[k].length);
    }
    setOutput(out);
}

void CSubtitleEffect::FlyInEffect(const char *text)
{
    if (!text || !*text)
        return;
    CheckTime(-1, -1);
    const Geometry g = geometry();
    Ms b, d;
    enterSpan(b, d);
    const std::vector<Character> chars = characters(text);
    const Spread s = spread(d, m_exitDuration, chars.size(), param("Offset"), false);
    const Ms X = exitStart();
    AssWriter out;
    out.format("{\\a%d\\pos(%d,%d)}", g.A, g.x0, g.y0);
    for (size_t k = 0; k < chars.size(); ++k) {
        Ms es = b + k * s.enterStep, ee, xs = X + k * s.exitStep, xe;
        FixCharEnterExitTime(es, ee, xs, xe, s.enterLength, s.exitLength);
        // The characters start at 400 percent and transparent; the alpha comes in over half their
        // enter while they shrink to 100 over all of it.
        out.format("{\\alphaff\\fscx%d\\fscy%d\\t(%llu,%llu,\\1a%x\\2a%x\\3a%x\\4a%x)\\t(%llu,%llu,\\fscx%d\\fscy%d)"
                   "\\t(%llu,%llu,\\alphaff)}",
                   g.scaleX(400), g.scaleY(400), es, es + s.enterLength / 2, m_alpha[0], m_alpha[1], m_alpha[2],
                   m_alpha[3], es, ee, g.scaleX(100), g.scaleY(100), xs + s.exitLength / 2, xe);
        // The shrink back to 400 percent is written only when the exit part is used.
        if (usesExit())
            out.format("{\\t(%llu,%llu,\\fscx%d\\fscy%d)}", xs, xe, g.scaleX(400), g.scaleY(400));
        out.append(chars[k].bytes, chars[k].length);
    }
    setOutput(out);
}

void CSubtitleEffect::RandomEffect(const char *text)
{
    if (!text || !*text)
        return;
    CheckTime(-1, -1);
    const Geometry g = geometry();
    Ms b, d;
    enterSpan(b, d);
    const std::vector<Character> chars = characters(text);
    const Ms n = chars.size();
    const Ms EX = m_exitDuration;
    const Spread s = spread(d, EX, n, param("Offset"), false);
    const Ms X = m_usingType == SubtitleEffect::EffectUsingType_Enter ? m_motionEnd : exitStart();
    // slots holds the step positions 0 to n - 1; each character takes one at random and removes
    // it, so every position is used exactly once.
    std::vector<Ms> slots(n);
    for (Ms j = 0; j < n; ++j)
        slots[j] = j;
    SubRandom random(1);
    AssWriter out;
    out.format("{\\a%d\\pos(%d,%d)}", g.A, g.x0, g.y0);
    for (const Character &c : chars) {
        const size_t r = static_cast<size_t>(random.next()) % slots.size();
        const Ms j = slots[r];
        slots.erase(slots.begin() + static_cast<long>(r));
        const Ms es = b + j * s.enterStep, xs = X + j * s.exitStep;
        out.format("{\\alphaff\\t(%llu,%llu,\\1a%x\\2a%x\\3a%x\\4a%x)\\t(%llu,%llu,\\alphaff)}", es, es + s.enterLength,
                   m_alpha[0], m_alpha[1], m_alpha[2], m_alpha[3], xs, xs + s.exitLength);
        out.append(c.bytes, c.length);
    }
    setOutput(out);
}

void CSubtitleEffect::BounceEffect(const char *text)
{
    if (!text || !*text)
        return;
    CheckTime(-1, -1);
    const Geometry g = geometry();
    Ms b, d;
    enterSpan(b, d);
    const std::vector<Character> chars = characters(text);
    const Ms n = chars.size();
    // e is each character's length; the remaining span divided by n spaces their starts.
    const Ms e = toMs(d * (1 - param("Offset")));
    const Ms step = n >= 2 ? minus(d, e) / n : 0;
    const Ms v = toMs(0.4 * e), w = toMs(e * 0.3);
    // The position is the anchor plus half the rotated text height, and \a2 keeps each character's
    // base fixed while its height changes.
    const int bottom = ti(ti((g.Cw * g.tw * std::fabs(std::sin(g.phi)) + g.th * g.Ch * std::fabs(std::cos(g.phi)))
                             * g.Ry / g.Ch * 0.5)
                          + g.Ry * g.py);
    AssWriter out;
    out.format("{\\a2\\pos(%d,%d)}", g.x0, bottom);
    for (size_t k = 0; k < chars.size(); ++k) {
        const Ms s = b + k * step;
        // Each character squashes to 80 percent over 40 percent of its length, stretches to 120
        // over the next 30 and returns to 100 by its end.
        out.format("{\\fscy%d\\t(%llu,%llu,\\fscy%d)\\t(%llu,%llu,\\fscy%d)\\t(%llu,%llu,\\fscy%d)}", g.scaleY(100), s,
                   s + v, g.scaleY(80), s + v, s + v + w, g.scaleY(120), s + v + w, s + e, g.scaleY(100));
        out.append(chars[k].bytes, chars[k].length);
    }
    setOutput(out);
}

void CSubtitleEffect::EddyEffect(const char *text)
{
    if (!text || !*text)
        return;
    CheckTime(-1, -1);
    const Geometry g = geometry();
    Ms b, d;
    enterSpan(b, d);
    // A motion end equal to b would leave the motion no length.
    if (b == m_motionEnd)
        m_motionEnd = b + 1;
    const std::vector<Character> chars = characters(text);
    const long long n = static_cast<long long>(chars.size());
    const int advance = ti(g.sx * (m_fontSize + m_spaceX) * g.kx / 100);
    AssWriter out;
    for (size_t k = 0; k < chars.size(); ++k) {
        // Each character seeds its own generator from its index.
        SubRandom random(static_cast<unsigned>(k * 214));
        const long long h = random.next() % (static_cast<long long>(m_resX) + 1);
        const long long m = random.next() % (static_cast<long long>(m_resY) + 1);
        const long long u = random.next();
        int startX, startY;
        // Compares h / resX with m / resY without dividing: the character starts off the left edge
        // at height m or off the top edge at column h.
        if (h * static_cast<long long>(m_resY) < m * static_cast<long long>(m_resX)) {
            startX = -advance;
            startY = static_cast<int>(m);
        } else {
            startX = static_cast<int>(h);
            startY = -advance;
        }
        // Each character turns a whole number of turns, between about -n/2 and n/2 + 1, less the
        // layer angle.
        int r = ti(static_cast<double>((u % n - n / 2 + 1) * 360) - g.theta);
        // A result equal to the layer angle is moved two turns on.
        if (r == g.theta)
            r = ti(g.theta + 720);
        // Characters are laid out one advance apart from the anchor, each turning about its own
        // final position.
        const int x = ti(g.x0 + static_cast<double>(advance) * static_cast<double>(k));
        out.format("{\\a%d\\move(%d,%d,%d,%d,%llu,%llu)\\org(%d,%d)\\t(%llu,%llu,0.5,\\frz%d)}", 9, startX, startY, x,
                   g.y0, b, b + d, x, g.y0, b, b + d, r);
        out.append(chars[k].bytes, chars[k].length);
        out.newline();
    }
    setOutput(out);
}

void CSubtitleEffect::PopUpWordEffect(const char *text)
{
    if (!text || !*text)
        return;
    CheckTime(-1, -1);
    const Geometry g = geometry();
    Ms b, e;
    enterSpan(b, e);
    const Ms EX = m_exitDuration;
    // Over the enter the word turns from 110 degrees to 0 in half the time, drops to 90 percent
    // height by three quarters and returns to full height by the end.
    const Ms q = b + e / 2 + e / 4;
    // The exit runs for EX from the motion end less (b + EX), stopping at 0.
    const Ms w = minus(m_motionEnd, b + EX);
    AssWriter out;
    out.format("{\\a%d\\pos(%d,%d)}", g.a, g.x0, ti(g.Ry * g.th * 0.5 + g.py * g.Ry));
    out.format("{\\alphaff\\frx110\\t(%llu,%llu,\\1a%x\\2a%x\\3a%x\\4a%x)\\t(%llu,%llu,\\frx0)\\t(%llu,%llu,\\fscy%d)"
               "\\t(%llu,%llu,\\fscy%d)\\t(%llu,%llu,\\alphaff\\frx90)}",
               b, b + e, m_alpha[0], m_alpha[1], m_alpha[2], m_alpha[3], b, b + e / 2, b + e / 2, q,
               ti(90 * g.ky * g.sy / 100), q, b + 2 * (e / 2), ti(g.ky * 100 * g.sy / 100), w, w + EX);
    out.append(text);
    setOutput(out);
}

// ---------------------------------------------------------------------------------------
// Clocks and count-downs

namespace {

// Formats of one clock value with 1, 2 or 3 parts (seconds; minutes and seconds; hours,
// minutes and seconds).
void writeValue(AssWriter &out, int units, long long value)
{
    // 3725 seconds gives 01:02:05 with three parts and 62:05 with two.
    if (units == 1)
        out.format("%lld", value);
    else if (units == 2)
        out.format("%02lld:%02lld", value / 60, value % 60);
    else
        out.format("%02lld:%02lld:%02lld", value / 3600, value / 60 % 60, value % 60);
}

// The value a clock runs to, in seconds, with its cap, and the duration from which the last
// count-up line stretches (0 for none).
long long clockEnd(Ms D, int units)
{
    // Whole seconds, truncated: 4500 ms gives 4.
    const long long s = static_cast<long long>(D / 1000);
    if (units == 2 && s > 3599)
        return 3600;
    if (units == 3 && s > 86399)
        return 86400;
    return s;
}

// Room for one line per second, up to a day of lines; longer clocks grow as they go.
size_t reservation(long long lines)
{
    // 64 bytes per line, with lines counted up to 86400.
    return static_cast<size_t>(64 * (std::min(lines, 86400LL) + 1) + 64);
}

} // namespace

void CSubtitleEffect::countUp(const char *text, int units)
{
    // Only the pointer is checked; the text itself is not written, as the counter is the output.
    if (!text || m_duration == 0)
        return;
    const Geometry g = geometry();
    const long long last = clockEnd(m_duration, units);
    // Timing 2's threshold reads 360000 ms where 3600000 would match its cap: kept as it is.
    static const Ms thresholds[4] = {0, 60000, 360000, 86400000};
    // units is 1, 2 or 3 from the Timing methods, so the first table entry is never read.
    const Ms threshold = thresholds[units];
    // The final value stays for the duration past the threshold, or 1000 ms when the duration is
    // shorter: units 1 and 90000 ms give 30000.
    const Ms lastLength = m_duration >= threshold ? m_duration - threshold : 1000;
    AssWriter out;
    out.reserve(reservation(last));
    // Values 0 to last - 1 each get one second of their own; 4500 ms with units 1 shows 0 to 3,
    // then 4 from 4000.
    for (long long k = 0; k < last; ++k) {
        out.format("{\\sts(%lld,1000)}{\\a%d\\pos(%d,%d)}", 1000 * k, g.A, g.x0, g.y0);
        writeValue(out, units, k);
        out.newline();
    }
    out.format("{\\sts(%lld,%llu)}{\\a%d\\pos(%d,%d)}", 1000 * last, lastLength, g.A, g.x0, g.y0);
    writeValue(out, units, last);
    setOutput(out);
}

void CSubtitleEffect::countDown(const char *text, int units)
{
    if (!text || m_duration == 0)
        return;
    const Geometry g = geometry();
    const long long first = clockEnd(m_duration, units);
    // The first line takes the remainder plus a second: 4500 ms shows 4 until 1500, then 3, 2, 1
    // and 0 from 4500.
    Ms firstLength = m_duration % 1000 + 1000;
    // A capped clock stays on its first value for the excess beyond the cap.
    if (units == 2 && m_duration >= 3600000)
        firstLength = m_duration - 3600000 + 1000;
    if (units == 3 && m_duration >= 86400000)
        firstLength = m_duration - 86400000 + 1000;
    AssWriter out;
    out.reserve(reservation(first));
    out.format("{\\sts(0,%llu)}{\\a%d\\pos(%d,%d)}", firstLength, g.A, g.x0, g.y0);
    writeValue(out, units, first);
    out.newline();
    Ms start = firstLength;
    for (long long value = first - 1; value >= 0; --value, start += 1000) {
        out.format("{\\sts(%llu,1000)}{\\a%d\\pos(%d,%d)}", start, g.A, g.x0, g.y0);
        writeValue(out, units, value);
        out.newline();
    }
    setOutput(out);
}

void CSubtitleEffect::Timing1Effect(const char *text)
{
    countUp(text, 1);
}

void CSubtitleEffect::Timing2Effect(const char *text)
{
    countUp(text, 2);
}

void CSubtitleEffect::Timing3Effect(const char *text)
{
    countUp(text, 3);
}

void CSubtitleEffect::CountDown1Effect(const char *text)
{
    countDown(text, 1);
}

void CSubtitleEffect::CountDown2Effect(const char *text)
{
    countDown(text, 2);
}

void CSubtitleEffect::CountDown3Effect(const char *text)
{
    countDown(text, 3);
}
