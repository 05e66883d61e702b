/*
 * Declares the one ISubEff implementation: each instance keeps a text layer's geometry, style and
 * timing in fields that start at working defaults, along with its effect type, its table row, its
 * parameter values and two owned result strings, each with a flag. The effect operations are
 * public members, with private helpers that take a Side, a turn or a unit count as parameters.
 * CheckTime fills the enter, exit and catch times that the inline getters then report, so those
 * getters give the defaults until it has run.
 */
#pragma once

#include "effects/subtitle/ISubEff.h"
#include "effects/subtitle/SubEffectTable.h"

#include <string>
#include <vector>

// Only referenced through references here, so a forward declaration is enough.
class AssWriter;

// The only ISubEff: the state of one effect on one text layer, the timing rules every
// effect shares and the effect operations that the table's rows name. Times are unsigned
// milliseconds from the start of the text layer.
class CSubtitleEffect : public ISubEff
{
public:
    // Milliseconds, printed with %llu.
    typedef unsigned long long Ms;

    CSubtitleEffect(EffType type, SubtitleEffect::EffectUsingType usingType);
    ~CSubtitleEffect() override;

    bool SetResXY(uint32_t x, uint32_t y) override;
    void GetResXY(uint32_t &x, uint32_t &y) override;
    bool SetCanvasWH(uint32_t width, uint32_t height) override;
    void GetCanvasWH(uint32_t &width, uint32_t &height) override;
    bool SetFontSize(uint32_t size) override;
    uint32_t GetFontSize() override;
    bool SetPosition(double x, double y) override;
    void GetPosition(double &x, double &y) override;
    bool SetScale(uint32_t x, uint32_t y) override;
    void GetScale(uint32_t &x, uint32_t &y) override;
    bool SetSpace(double x, double y) override;
    void GetSpace(double &x, double &y) override;
    bool SetColor(uint32_t primary, uint32_t secondary, uint32_t outline, uint32_t shadow) override;
    void GetColor(uint32_t &primary, uint32_t &secondary, uint32_t &outline, uint32_t &shadow) override;
    bool SetDuration(uint64_t ms) override;
    uint64_t GetDuration() override;
    bool SetAngle(double degrees) override;
    double GetAngle() override;
    bool SetOutlineSize(double size) override;
    double GetOutlineSize() override;
    bool SetTextRectWH(double width, double height) override;
    void GetTextRectWH(double &width, double &height) override;
    uint64_t GetProperTime() override;
    bool SetAlignment(uint32_t alignment) override;
    uint32_t GetAlignment() override;
    bool GetAlignmentEnable() override;
    bool SetMotionTime(uint64_t start, uint64_t end) override;
    void GetMotionTime(uint64_t &start, uint64_t &end) override;
    bool SetTransitionDuration(uint64_t enter, uint64_t exit) override;
    void GetTransitionDuration(uint64_t &enter, uint64_t &exit) override;
    void SetIsCombined(bool combined) override;
    void SetFrameRate(int numerator, int denominator) override;
    void SetUsingType(SubtitleEffect::EffectUsingType type) override;
    bool SetParam(const char *name, double value) override;
    bool SetParam(int index, double value) override;
    double GetParam(const char *name) override;
    double GetParam(int index) override;
    const char *ProcessString(const char *text) override;
    const char *GetNormalAssTypeString(const char *text) override;

    // Re-reads the row and resets the parameters to its current defaults.
    void Init();
    int GetParamIndex(const char *name) const;
    double GetParamValue(const char *name) const;
    double GetParamValue(int index) const;
    void ReleaseDstString();
    void ReleaseNormalString();
    // The text with every ASCII byte in its three-byte form (tab as space); null for null.
    static std::string *ChangeStringToSpecialUtf8(const char *text);
    static bool IsSpecialControlChar(const char *text, int index, int length);
    // The angle in degrees brought into [0, 360] for the slides' half-turn tests.
    static double normalizedAngle(double degrees);

    // Timing rules shared by the animated effects.
    void CheckTime(double enterRatio, double exitRatio);
    void FixEnterDurAndExitDur();
    void FixHeadWitrhFrameDuration(Ms &start, Ms &enterLength) const;
    // All four times are updated in place. Because Ms is unsigned, a difference taken from them
    // wraps to a huge value instead of going negative.
    void FixCharEnterExitTime(Ms &enterStart, Ms &enterEnd, Ms &exitStart, Ms &exitEnd,
                              Ms enterLength, Ms exitLength) const;
    // Both write into the caller's AssWriter and, being const, leave the effect's own state
    // unchanged.
    void HeadEffectCatchAlphaString(AssWriter &out) const;
    void TailEffectCatchAlphaString(AssWriter &out) const;

    // Timing state after CheckTime, for callers that inspect it.
    Ms enterDuration() const { return m_enterDuration; }
    Ms exitDuration() const { return m_exitDuration; }
    Ms catchTime() const { return m_catchTime; }
    int frameDuration() const { return m_frameDuration; }
    // The index is not checked and must be 0 to 3.
    uint32_t alpha(int index) const { return m_alpha[index]; }

    // Static styles.
    void NormalEffect(const char *text);
    void BlurEffect(const char *text);
    void ColorEffect(const char *text);
    void NarrowEffect(const char *text);
    void ArcuateEffect(const char *text);
    void CurveEffect(const char *text);
    // Slide-in and slide-out effects.
    void BrakeEffect(const char *text);
    void FallEffect(const char *text);
    void RevealEffect(const char *text);
    void PushEffect(const char *text);
    void LeftInsertEffect(const char *text);
    void RightInsertEffect(const char *text);
    void UpInsertEffect(const char *text);
    void DownInsertEffect(const char *text);
    void LeftScrollEffect(const char *text);
    void RightScrollEffect(const char *text);
    void UpScrollEffect(const char *text);
    void DownScrollEffect(const char *text);
    // Whole-text timed effects.
    void LeftRollEffect(const char *text);
    void RightRollEffect(const char *text);
    void UpRollEffect(const char *text);
    void DownRollEffect(const char *text);
    void FadeSlideLeftEffect(const char *text);
    void FadeSlideRightEffect(const char *text);
    void FadeSlideUpEffect(const char *text);
    void FadeSlideDownEffect(const char *text);
    void FadeAllEffect(const char *text);
    void ZoomIn1Effect(const char *text);
    void ZoomIn2Effect(const char *text);
    void RotateZoomIn1Effect(const char *text);
    void RotateZoomIn2Effect(const char *text);
    void ClockwiseRotateZoomIn1Effect(const char *text);
    void BoomEffect(const char *text);
    void ExpansionEffect(const char *text);
    void GrowShrinkEffect(const char *text);
    void TestEffect(const char *text);
    void BeatEffect(const char *text);
    // Per-character effects.
    void FlashEffect(const char *text);
    void FadeSinglyEffect(const char *text);
    void FloatInEffect(const char *text);
    void PopUpEffect(const char *text);
    void PulsateEffect(const char *text);
    void FlyInEffect(const char *text);
    void RandomEffect(const char *text);
    void BounceEffect(const char *text);
    void EddyEffect(const char *text);
    void PopUpWordEffect(const char *text);
    // Clocks and count-downs.
    void Timing1Effect(const char *text);
    void Timing2Effect(const char *text);
    void Timing3Effect(const char *text);
    void CountDown1Effect(const char *text);
    void CountDown2Effect(const char *text);
    void CountDown3Effect(const char *text);

private:
    // Only declared here, and geometry() returns it by value, so its full definition must be
    // visible wherever geometry() is defined or called.
    struct Geometry;
    // Selects the direction for the helpers below that take a Side.
    enum Side { Left, Right, Up, Down };
    Geometry geometry() const;
    double param(const char *name) const;
    bool usesEnter() const;
    bool usesExit() const;
    bool handsOver() const;
    Ms exitStart() const;
    void enterSpan(Ms &start, Ms &length) const;
    void setOutput(AssWriter &out);
    // The shorter overload takes no head or tail catch blocks.
    void slideFrame(const char *text, const std::string &enterBlock, const std::string &exitBlock,
                    const std::string &headCatch, const std::string &tailCatch);
    void slideFrame(const char *text, const std::string &enterBlock, const std::string &exitBlock);
    void insertEffect(const char *text, Side side);
    void scrollEffect(const char *text, Side side);
    void rollEffect(const char *text, Side side);
    void fadeSlideEffect(const char *text, Side side);
    void rotateZoomIn1(const char *text, double turn);
    void countUp(const char *text, int units);
    void countDown(const char *text, int units);

    // Result text is held here so the returned char pointer outlives the call, and m_hasDst tells
    // whether a result is currently stored; m_normal and m_hasNormal pair up the same way.
    std::string m_dst;
    bool m_hasDst = false;
    std::string m_normal;
    bool m_hasNormal = false;
    // Resolution and canvas are kept apart: 384 by 288 against 1280 by 720 until they are set.
    uint32_t m_resX = 384;
    uint32_t m_resY = 288;
    uint32_t m_canvasW = 1280;
    uint32_t m_canvasH = 720;
    double m_posX = 0;
    double m_posY = 0;
    uint32_t m_scaleX = 100;
    uint32_t m_scaleY = 100;
    uint32_t m_fontSize = 20;
    double m_spaceX = 0;
    double m_spaceY = 0;
    // These are ASS colours 0x00BBGGRR, in SetColor's order, so the primary and secondary colours
    // start white (0x00FFFFFF) and the outline and shadow start black. Their alphas are kept
    // separately in m_alpha.
    uint32_t m_color[4] = {0x00FFFFFF, 0x00FFFFFF, 0, 0};
    uint32_t m_alpha[4] = {0, 0, 0, 0};
    double m_angle = 0;
    double m_textRectW = 0;
    double m_textRectH = 0;
    uint32_t m_alignment = 10;
    double m_outlineSize = 1.0;
    double m_outlineSizeSet = 1.0;
    double m_resScaleX = 1.0;
    double m_resScaleY = 1.0;
    bool m_hasEnter = true;
    bool m_hasExit = true;
    bool m_combined = false;
    int m_frameDuration = 42;
    // A layer lasts 5000 ms, that is five seconds, until SetDuration changes it.
    Ms m_duration = 5000;
    Ms m_motionStart = 0;
    Ms m_motionEnd = 0;
    // Both stay 0 until CheckTime sets them, so enterDuration() and exitDuration() report 0 before
    // that.
    Ms m_enterDuration = 0;
    Ms m_exitDuration = 0;
    EffType m_type;
    // Starts null; Init re-reads the row.
    SubEffectEntry *m_entry = nullptr;
    std::vector<double> m_params;
    SubtitleEffect::EffectUsingType m_usingType;
    Ms m_catchTime = 0;
};
