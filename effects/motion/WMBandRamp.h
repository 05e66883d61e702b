#pragma once

#include "effects/motion/WMScanLine.h"

#include <vector>

// The value of a band pixel of a sweep about the centre: t = φ − from, held to [0, 40], put
// through one of the written forms, truncated toward zero and capped at 255.
//
// Within one branch of a region the value only ever steps one way as the pixel's ratio dy / dx
// grows, since libm's arctangent and every later step rise or fall with their argument. Once
// a branch has been asked often in a frame, the ratios at which the value steps are found
// once by bisection and each pixel then costs one division and a look-up instead of an
// arctangent, with the same result.
class WMBandRamp
{
public:
    // Linear: t · (b − a) / 40 + a. Complement: (1 − t / 40) · (a − b) + b. Either plus 0.5
    // when rounded. A pixel without an angle (the centre) takes a.
    enum class Shape { Linear, Complement };

    WMBandRamp(WMScanLine::Region region, double from, int a, int b, Shape shape, bool rounded);

    int operator()(int dx, int dy);
    // Always through the arctangent.
    int Direct(int dx, int dy) const;

private:
    struct Steps
    {
        int uses = 0;
        bool built = false;
        bool falling = false; // the value falls as the ratio grows: kept over −ratio
        int first = 0;        // the value below every step
        std::vector<double> at; // ascending; the value is first + the number of steps ≤ x
        std::size_t hint = 0;
    };

    int ValueOfAngle(double phi) const;
    int ValueOfRatio(int branch, double ratio) const;
    void Build(int branch);

    WMScanLine::Region m_region;
    double m_from;
    int m_a;
    int m_b;
    Shape m_shape;
    bool m_rounded;
    Steps m_steps[2];
};
