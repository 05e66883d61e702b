#pragma once

#include <cstdint>

// Code of a subtitle effect, the key of its row in the effect table; 0 ends the table.
typedef int32_t EffType;

namespace SubtitleEffect {
// Which parts of a text an effect animates: its start, its end, or both.
enum EffectUsingType {
    EffectUsingType_Enter = 1,
    EffectUsingType_Exit = 2,
    EffectUsingType_Both = 3
};
}

// One text animation applied to one text layer. The caller sets the layer's geometry, style
// and times, hands over the text and gets back ASS event text (override blocks and text,
// lines separated by a newline byte). Results stay owned by the effect until the next call
// that replaces them or its destruction. The slot order is the one callers are built against.
class ISubEff
{
public:
    virtual ~ISubEff() = default;

    virtual bool SetResXY(uint32_t x, uint32_t y) = 0;
    virtual void GetResXY(uint32_t &x, uint32_t &y) = 0;
    virtual bool SetCanvasWH(uint32_t width, uint32_t height) = 0;
    virtual void GetCanvasWH(uint32_t &width, uint32_t &height) = 0;
    virtual bool SetFontSize(uint32_t size) = 0;
    virtual uint32_t GetFontSize() = 0;
    virtual bool SetPosition(double x, double y) = 0;
    virtual void GetPosition(double &x, double &y) = 0;
    virtual bool SetScale(uint32_t x, uint32_t y) = 0;
    virtual void GetScale(uint32_t &x, uint32_t &y) = 0;
    virtual bool SetSpace(double x, double y) = 0;
    virtual void GetSpace(double &x, double &y) = 0;
    // Colours come as 0xAARRGGBB and are kept as ASS colours 0x00BBGGRR with separate alphas.
    virtual bool SetColor(uint32_t primary, uint32_t secondary, uint32_t outline, uint32_t shadow) = 0;
    virtual void GetColor(uint32_t &primary, uint32_t &secondary, uint32_t &outline, uint32_t &shadow) = 0;
    virtual bool SetDuration(uint64_t ms) = 0;
    virtual uint64_t GetDuration() = 0;
    virtual bool SetAngle(double degrees) = 0;
    virtual double GetAngle() = 0;
    virtual bool SetOutlineSize(double size) = 0;
    virtual double GetOutlineSize() = 0;
    virtual bool SetTextRectWH(double width, double height) = 0;
    virtual void GetTextRectWH(double &width, double &height) = 0;
    virtual uint64_t GetProperTime() = 0;
    virtual bool SetAlignment(uint32_t alignment) = 0;
    virtual uint32_t GetAlignment() = 0;
    virtual bool GetAlignmentEnable() = 0;
    virtual bool SetMotionTime(uint64_t start, uint64_t end) = 0;
    virtual void GetMotionTime(uint64_t &start, uint64_t &end) = 0;
    virtual bool SetTransitionDuration(uint64_t enter, uint64_t exit) = 0;
    virtual void GetTransitionDuration(uint64_t &enter, uint64_t &exit) = 0;
    virtual void SetIsCombined(bool combined) = 0;
    virtual void SetFrameRate(int numerator, int denominator) = 0;
    virtual void SetUsingType(SubtitleEffect::EffectUsingType type) = 0;
    virtual bool SetParam(const char *name, double value) = 0;
    virtual bool SetParam(int index, double value) = 0;
    virtual double GetParam(const char *name) = 0;
    virtual double GetParam(int index) = 0;
    // The effect's ASS text for a UTF-8 text, or null for a null or empty text.
    virtual const char *ProcessString(const char *text) = 0;
    virtual const char *GetNormalAssTypeString(const char *text) = 0;
};
