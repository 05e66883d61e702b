#pragma once

#include <cstddef>

// One row or column of a mask as the angular sweeps lay it down: flat runs and a band, each
// later one overriding the earlier ones where they overlap, then written once per pixel so a
// multiplied mask is never multiplied twice. Bounds are clipped to the line; an empty or
// inverted range lays down nothing.
class WMScanLine
{
public:
    // What a band pixel's callback returns to have 255 written even into a multiplied mask.
    static constexpr int kShow = 256;

    explicit WMScanLine(int length);

    void Run(long long from, long long to, int value);
    void Band(long long from, long long to);

    // Writes the line starting at `first`, `step` bytes from pixel to pixel. Flat runs take
    // the write-or-multiply rule; band pixel i takes bandValue(i), 0 to 255 or kShow.
    template<typename BandValue>
    void Write(unsigned char* first, std::ptrdiff_t step, bool multiply, BandValue&& bandValue) const
    {
        for (int k = 0; k < m_count; ++k) {
            const Piece& piece = m_pieces[k];
            if (piece.value != kBandPiece) {
                PutRun(first, step, piece.from, piece.to, piece.value, multiply);
                continue;
            }
            for (int i = piece.from; i < piece.to; ++i) {
                const int v = bandValue(i);
                PutPixel(first[std::ptrdiff_t(i) * step], v, multiply);
            }
        }
    }

    // A crossing as a pixel index: truncated toward zero; beyond the int range, infinite or
    // no number at all (0/0, taken as past the far end) it saturates.
    static int Crossing(double at);
    // num / den as the floating-point division gives it, also for den = 0 (±∞, or no number
    // for 0/0), without dividing by zero.
    static double Quotient(double num, double den)
    {
        return den != 0 ? num / den : InfiniteQuotient(num, den);
    }

    // A pixel's angle about the centre in degrees, clockwise on the screen from the direction
    // of increasing column, as each region of a sweep measures it: the upper rows take the
    // centre column for the one right of it; elsewhere the centre column's angle is straight
    // up or down and the centre itself has none (no number).
    enum class Region { UpperRows, LowerRows, LeftColumns, RightColumns };
    static double Angle(Region region, int dx, int dy);
    // The same in two steps: the ratio dy / dx whose arctangent gives the angle, and the
    // angle of a ratio in the branch (0 or 1) the pixel's side of the centre selects. Within
    // one branch the angle rises with the ratio.
    static double Ratio(Region region, int dx, int dy)
    {
        if (region == Region::UpperRows)
            return double(dy) / (dx == 0 ? 1 : dx);
        return Quotient(dy, dx);
    }
    static int Branch(Region region, int dx, int dy)
    {
        return region == Region::RightColumns ? (dy < 0 ? 1 : 0) : region == Region::LeftColumns ? 0 : (dx < 0 ? 1 : 0);
    }
    static double AngleOfRatio(Region region, int branch, double ratio);

private:
    static double InfiniteQuotient(double num, double den);

    static constexpr int kBandPiece = -1;
    static constexpr int kMaxPieces = 16;

    struct Piece
    {
        int from;
        int to;
        int value;
    };

    void Lay(long long from, long long to, int value);
    static void PutRun(unsigned char* first, std::ptrdiff_t step, int from, int to, int value, bool multiply);
    // Values are 0 to 255 or kShow here.
    static void PutPixel(unsigned char& byte, int value, bool multiply)
    {
        if (value == kShow || !multiply) {
            byte = static_cast<unsigned char>(value == kShow ? 255 : value);
            return;
        }
        const int p = byte * value;
        byte = static_cast<unsigned char>((p + (p >> 8)) >> 8);
    }

    int m_length;
    int m_count = 0;
    Piece m_pieces[kMaxPieces];
};
