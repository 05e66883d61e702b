#include "effects/subtitle/CSubtitleEffect.h"

#include "effects/subtitle/AssWriter.h"
#include "effects/subtitle/SubRandom.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

typedef CSubtitleEffect::Ms Ms;

namespace {

const double absent = -65535;

bool present(double value)
{
    return std::fabs(value - absent) > 0.00001;
}

// Truncation toward zero to int; values beyond int (or not a number) saturate instead of
// being undefined.
int ti(double v)
{
    if (!(v == v))
        return 0;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

// Truncation of a time; negative or undefined values become 0.
Ms toMs(double v)
{
    if (!(v > 0))
        return 0;
    if (v >= 18446744073709551615.0)
        return ~0ULL;
    return static_cast<Ms>(v);
}

// a - b that stops at 0 rather than wrapping.
Ms minus(Ms a, Ms b)
{
    return a > b ? a - b : 0;
}

// The byte length of the sequence at text, bounded by the bytes left: the number of
// leading one bits of its first byte, 1 when it has none.
size_t sequenceLength(const char *text, size_t left)
{
    const unsigned char lead = static_cast<unsigned char>(*text);
    size_t length = 1;
    if (lead & 0x80) {
        length = 0;
        for (unsigned char bit = 0x80; bit && (lead & bit); bit >>= 1)
            ++length;
    }
    return std::min(length, left);
}

struct Character
{
    const char *bytes;
    size_t length;
};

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

const char *const alphaTags = "\\1a%x\\2a%x\\3a%x\\4a%x";

} // namespace

// The layer's geometry in the notation of the effect formulas.
struct CSubtitleEffect::Geometry
{
    double Rx, Ry, Cw, Ch, px, py, sx, sy, kx, ky, O, tw, th, theta, phi;
    int x0, y0, A, a;
    double Mx, My, Wx, Wy, Px, Py, thetaN, hx, hy, cwx, cwy;
    int px100(int n) const { return ti(Px * n); }
    int py100(int n) const { return ti(Py * n); }
};

CSubtitleEffect::CSubtitleEffect(EffType type, SubtitleEffect::EffectUsingType usingType)
    : m_type(type), m_usingType(usingType)
{
    Init();
}

CSubtitleEffect::~CSubtitleEffect() = default;

void CSubtitleEffect::Init()
{
    m_entry = SubEffectTable::byType(m_type);
    m_params.clear();
    if (m_entry) {
        for (int i = 0; i < m_entry->paramCount; ++i)
            m_params.push_back(m_entry->params[i].defaultValue);
    }
}

bool CSubtitleEffect::SetResXY(uint32_t x, uint32_t y)
{
    m_resX = x;
    m_resY = y;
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
        m_color[i] = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
        m_alpha[i] = 255 - (c >> 24);
    }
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
    if (!m_entry || m_entry->kind == 1)
        return 0;
    Ms start = m_duration;
    const double motion = param("Motion Duration");
    if (present(motion)) {
        const Ms product = toMs(motion * 1000);
        if (product != 0)
            start = product;
    }
    const EffType t = m_type;
    const bool halved = t == 10 || t == 12 || t == 14 || t == 15 || t == 16 || t == 18 || t == 20 || t == 21
        || t == 22 || (t >= 28 && t <= 41) || (t >= 43 && t <= 51) || t == 59;
    if (halved) {
        if (m_hasEnter || m_hasExit)
            return (m_motionStart + m_enterDuration + minus(m_motionEnd, m_exitDuration)) >> 1;
        return start >> 1;
    }
    if (t == 23)
        return 0;
    return start;
}

bool CSubtitleEffect::SetAlignment(uint32_t alignment)
{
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
    if (!m_entry || m_entry->kind != 2)
        return false;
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
    const long long frame = 1000LL * denominator / numerator + 2;
    m_frameDuration = static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, frame)));
}

void CSubtitleEffect::SetUsingType(SubtitleEffect::EffectUsingType type)
{
    m_usingType = type;
}

bool CSubtitleEffect::SetParam(const char *name, double value)
{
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
    std::string *converted = new std::string;
    const size_t length = std::strlen(text);
    converted->reserve(length * 3);
    for (size_t i = 0; i < length; ++i) {
        unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80) {
            converted->push_back(static_cast<char>(byte));
            continue;
        }
        if (byte == '\t')
            byte = ' ';
        // The three-byte form of an ASCII code point: the renderer shows the character, but
        // nothing that reads tags sees a brace or a backslash.
        converted->push_back(static_cast<char>(0xE0));
        converted->push_back(static_cast<char>(0x80 | (byte >> 6)));
        converted->push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
    return converted;
}

bool CSubtitleEffect::IsSpecialControlChar(const char *, int, int)
{
    return false;
}

const char *CSubtitleEffect::ProcessString(const char *text)
{
    if (!text || !m_entry)
        return nullptr;
    ReleaseDstString();
    std::string *converted = ChangeStringToSpecialUtf8(text);
    (this->*m_entry->operation)(converted->c_str());
    delete converted;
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
    out.format("{\\a%d\\pos(%d,%d)}", static_cast<int>(m_alignment), ti(m_resX * m_posX), ti(m_resY * m_posY));
    out.append(*converted);
    delete converted;
    m_normal.swap(out.text());
    m_hasNormal = true;
    return m_normal.c_str();
}

// ---------------------------------------------------------------------------------------
// Timing rules

void CSubtitleEffect::FixEnterDurAndExitDur()
{
    if (m_duration < m_enterDuration)
        m_enterDuration = m_duration;
    if (m_duration < m_enterDuration + m_exitDuration)
        m_exitDuration = m_duration - m_enterDuration;
}

void CSubtitleEffect::CheckTime(double enterRatio, double exitRatio)
{
    if (m_hasEnter || m_enterDuration != 1)
        m_catchTime = m_motionStart + m_enterDuration;
    if (m_duration == 0) {
        m_motionStart = m_motionEnd = m_enterDuration = m_exitDuration = 0;
        return;
    }
    // A start at or beyond the end of the layer would wrap every length below.
    if (m_motionStart >= m_duration)
        m_motionStart = m_duration - 1;
    const double enter = param("Enter Duration");
    if (present(enter))
        m_enterDuration = toMs(enter * 1000 + 0.5);
    const double exit = param("Exit Duration");
    if (present(exit))
        m_exitDuration = toMs(exit * 1000 + 0.5);
    const double motion = param("Motion Duration");
    if (present(motion))
        m_enterDuration = m_exitDuration = toMs(motion * 1000 + 0.5);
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
    if (m_motionStart + m_enterDuration >= m_duration) {
        m_enterDuration = m_duration - m_motionStart - 1;
        m_exitDuration = 1;
    } else if (m_motionStart + m_enterDuration + m_exitDuration > m_duration) {
        m_exitDuration = m_duration - m_motionStart - m_enterDuration;
    }
    if (m_enterDuration == 0)
        m_enterDuration = 1;
    if (m_exitDuration == 0)
        m_exitDuration = 1;
}

void CSubtitleEffect::FixHeadWitrhFrameDuration(Ms &start, Ms &enterLength) const
{
    start = m_motionStart;
    enterLength = m_enterDuration;
    if (!usesEnter() || m_frameDuration <= 0)
        return;
    const Ms frame = static_cast<Ms>(m_frameDuration);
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
    if (m_usingType == SubtitleEffect::EffectUsingType_Enter)
        exitStart = exitEnd = m_catchTime;
    else if (m_usingType == SubtitleEffect::EffectUsingType_Exit)
        enterStart = enterEnd = m_catchTime;
}

void CSubtitleEffect::HeadEffectCatchAlphaString(AssWriter &out) const
{
    out.format("{\\t(%llu,%llu,\\alphaff)}", m_catchTime, m_catchTime);
}

void CSubtitleEffect::TailEffectCatchAlphaString(AssWriter &out) const
{
    out.newline();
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
    return m_combined || m_usingType == SubtitleEffect::EffectUsingType_Both;
}

Ms CSubtitleEffect::exitStart() const
{
    // An exit longer than the motion span starts at the layer's start instead of wrapping.
    return minus(m_motionEnd, m_exitDuration);
}

void CSubtitleEffect::enterSpan(Ms &start, Ms &length) const
{
    FixHeadWitrhFrameDuration(start, length);
}

void CSubtitleEffect::setOutput(AssWriter &out)
{
    m_dst.swap(out.text());
    m_hasDst = true;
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
    g.phi = m_angle * 3.141592653 / 180;
    g.x0 = ti(g.Rx * g.px);
    g.y0 = ti(g.Ry * g.py);
    g.A = static_cast<int>(m_alignment);
    g.a = static_cast<int>(m_alignment & 3);
    const double shape = std::sqrt(g.sx * g.sy / 10000) * (g.Cw * g.Ry) / (g.Ch * g.Rx);
    g.Mx = g.O * g.kx * shape;
    g.My = g.O * g.ky * shape;
    const double s = std::fabs(std::sin(g.phi));
    const double c = std::fabs(std::cos(g.phi));
    g.Wx = 2 * g.Mx + (g.Cw * g.tw * c + g.Ch * g.th * s) * g.Rx / g.Cw;
    g.Wy = 2 * g.My + (g.Cw * g.tw * s + g.Ch * g.th * c) * g.Ry / g.Ch;
    g.Px = g.sx * g.kx / 100;
    g.Py = g.sy * g.ky / 100;
    // Whole turns toward zero in one step, then into [0, 360]: 400 gives 40, 720 gives 360.
    double t = g.theta;
    if (std::fabs(t) > 360) {
        double rest = std::fmod(std::fabs(t), 360.0);
        if (rest == 0)
            rest = 360;
        t = t < 0 ? -rest : rest;
    }
    if (t < 0)
        t += 360;
    g.thetaN = t;
    g.hx = (g.Rx / g.Cw) * g.Ch * g.th * s;
    g.hy = (g.Ry / g.Ch) * g.Ch * g.th * c;
    g.cwx = (g.Rx / g.Cw) * g.Cw * g.tw * std::cos(g.phi);
    g.cwy = (g.Ry / g.Ch) * g.Cw * g.tw * std::sin(g.phi);
    return g;
}

// Effect operations

void CSubtitleEffect::NormalEffect(const char *)
{
}

void CSubtitleEffect::BlurEffect(const char *)
{
}

void CSubtitleEffect::ColorEffect(const char *)
{
}

void CSubtitleEffect::NarrowEffect(const char *)
{
}

void CSubtitleEffect::ArcuateEffect(const char *)
{
}

void CSubtitleEffect::CurveEffect(const char *)
{
}

void CSubtitleEffect::BrakeEffect(const char *)
{
}

void CSubtitleEffect::FallEffect(const char *)
{
}

void CSubtitleEffect::RevealEffect(const char *)
{
}

void CSubtitleEffect::PushEffect(const char *)
{
}

void CSubtitleEffect::LeftInsertEffect(const char *)
{
}

void CSubtitleEffect::RightInsertEffect(const char *)
{
}

void CSubtitleEffect::UpInsertEffect(const char *)
{
}

void CSubtitleEffect::DownInsertEffect(const char *)
{
}

void CSubtitleEffect::LeftScrollEffect(const char *)
{
}

void CSubtitleEffect::RightScrollEffect(const char *)
{
}

void CSubtitleEffect::UpScrollEffect(const char *)
{
}

void CSubtitleEffect::DownScrollEffect(const char *)
{
}

void CSubtitleEffect::LeftRollEffect(const char *)
{
}

void CSubtitleEffect::RightRollEffect(const char *)
{
}

void CSubtitleEffect::UpRollEffect(const char *)
{
}

void CSubtitleEffect::DownRollEffect(const char *)
{
}

void CSubtitleEffect::FadeSlideLeftEffect(const char *)
{
}

void CSubtitleEffect::FadeSlideRightEffect(const char *)
{
}

void CSubtitleEffect::FadeSlideUpEffect(const char *)
{
}

void CSubtitleEffect::FadeSlideDownEffect(const char *)
{
}

void CSubtitleEffect::FadeAllEffect(const char *)
{
}

void CSubtitleEffect::ZoomIn1Effect(const char *)
{
}

void CSubtitleEffect::ZoomIn2Effect(const char *)
{
}

void CSubtitleEffect::RotateZoomIn1Effect(const char *)
{
}

void CSubtitleEffect::RotateZoomIn2Effect(const char *)
{
}

void CSubtitleEffect::ClockwiseRotateZoomIn1Effect(const char *)
{
}

void CSubtitleEffect::BoomEffect(const char *)
{
}

void CSubtitleEffect::ExpansionEffect(const char *)
{
}

void CSubtitleEffect::GrowShrinkEffect(const char *)
{
}

void CSubtitleEffect::TestEffect(const char *)
{
}

void CSubtitleEffect::BeatEffect(const char *)
{
}

void CSubtitleEffect::FlashEffect(const char *)
{
}

void CSubtitleEffect::FadeSinglyEffect(const char *)
{
}

void CSubtitleEffect::FloatInEffect(const char *)
{
}

void CSubtitleEffect::PopUpEffect(const char *)
{
}

void CSubtitleEffect::PulsateEffect(const char *)
{
}

void CSubtitleEffect::FlyInEffect(const char *)
{
}

void CSubtitleEffect::RandomEffect(const char *)
{
}

void CSubtitleEffect::BounceEffect(const char *)
{
}

void CSubtitleEffect::EddyEffect(const char *)
{
}

void CSubtitleEffect::PopUpWordEffect(const char *)
{
}

void CSubtitleEffect::Timing1Effect(const char *)
{
}

void CSubtitleEffect::Timing2Effect(const char *)
{
}

void CSubtitleEffect::Timing3Effect(const char *)
{
}

void CSubtitleEffect::CountDown1Effect(const char *)
{
}

void CSubtitleEffect::CountDown2Effect(const char *)
{
}

void CSubtitleEffect::CountDown3Effect(const char *)
{
}

