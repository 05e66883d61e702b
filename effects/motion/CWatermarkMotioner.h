#pragma once

#include "effects/motion/IWatermarkMotioner.h"
#include "effects/motion/WMMotionerInfo.h"

#include <cstdint>
#include <functional>
#include <random>

// The one motioner: bound to a row of the descriptor table by the identity of the row's name
// string, it copies a frame's block in, lets the row's member change the result and copies
// the block out. The members of the motion families live in one unit per family.
class CWatermarkMotioner : public IWatermarkMotioner
{
public:
    // Draws a whole number from 0 to 20 for the jitter of "Warp" and "Test Motion".
    using JitterSource = std::function<int()>;

    explicit CWatermarkMotioner(const char* name);
    ~CWatermarkMotioner() override;

    bool ChangeWatermarkParam(WM_MN::WMMotionerParam& param) override;
    bool IsUseMask() override;
    void SetMotionVariable(WM_MN::WMMotionVariable variable) override;
    WM_MN::WMMotionVariable GetMotionVariable() override;
    bool SetParam(const char* name, double value) override;
    double GetParam(const char* name) override;

    void Init();
    int GetParamIndex(const char* name);
    double GetParamValue(const char* name);
    std::uint64_t FixDuration(std::uint64_t duration);

    // The bound descriptor row, or null for a name that is no row's own string.
    const WMMotionerInfo* Info() const { return m_info; }

    // Frames per second behind the frame length of the progress rule; nothing changes it.
    float frameRate = 25.0f;

    // Tests replace the motioner's own generator to make the jitter known.
    void SetJitterSource(JitterSource source);

    // Progress p in [0, 1] over this motioner's window on each time base; a window of one
    // frame or less has no room to move and is complete at once.
    double CommonWindowProgress() const;
    double FullWindowProgress() const;
    double ContinuousProgress() const;
    double TextProgress() const;
    double Eased(double p) const;

    // The polygon of the following layer, the rotated box and the shape-picture routines.
    void GetIntersection(int& n, int*& xs, int*& ys, int& minX, int& maxX, int& minY, int& maxY);
    void GetIntersection(int& n, double*& xs, double*& ys, int& minX, int& maxX, int& minY, int& maxY);
    void GetRotatedOutRect(int x, int y, int w, int h, int angle, int& outX, int& outY, int& outW, int& outH);
    void Rotate(int& outX, int& outY, int px, int py, int cx, int cy, double angle);
    void InsideMaskAdd();
    void InsideMaskAddEnter();
    void InsideMaskAddExit();
    void InsideMaskAddReverse();

    // Subtitle text preparation: plain functions on their arguments; results are the caller's
    // (array delete).
    static int AssAlignment(int code);
    static char* ChangeStringToSpecialUtf8(const char* text);
    static int UTF8strlen(const char* text);
    static int ByteNumPerChar(const char* p);
    static char* FormatAssString(const char* text, int& count);
    static bool IsSpecialControlChar(const char* text, int len, int pos);

    // The members bound by the descriptor rows, and the spares no row binds.
    // Geometry and alpha transitions
    void NormalMotion();
    void PushLeftTrans();
    void PushRightTrans();
    void PushUpTrans();
    void PushDownTrans();
    void RotateSwitchTrans();
    void StorageTrans();
    void ZoomTrans();
    void FadeTrans();
    void FadeRotateTrans();
    void PressTrans();
    void FlipHTrans();
    void FlipVTrans();
    void TwirlTrans();
    void TestTrans();
    // Mask fade and wave transitions
    void AlphaTrans();
    void FadeGrayTrans();
    void PullDownTrans();
    void Test1Trans();
    void Test2Trans();
    void EvaporateTrans();
    void HeartTrans();
    void RippleTrans();
    void WaveMovesUpTrans();
    // Sweep transition
    void SweepTrans();
    // Transform-filter requests
    void RippleTF();
    void FlipRoll1TF();
    void FlipRoll2TF();
    void FlipRoll3TF();
    void FlipRoll4TF();
    void BlurryRoll1TF();
    void BlurryRoll2TF();
    void BlurryCross1TF();
    void WarpTrans();
    void WarpZoomTrans();
    void TestTF();
    void TestTFGroup();
    void FlipRollTF(const char* filterName);
    // Continuous motions
    void RotateMotion();
    void EnlargedMotion();
    void ClockwiseRotateZoomInMotion();
    void Down1Motion();
    void Down2Motion();
    void ExpansionMotion();
    void FadeMotion();
    void SwingMotion();
    void BreathMotion();
    void FlickerMotion();
    void JumpMotion();
    void RollLeftMotion();
    void RollRightMotion();
    void RollUpMotion();
    void RollDownMotion();
    void BounceMotion();
    void TestMotion();
    void KeyFrameMotion();
    // Radar motion
    void RadarMotion();
    // Text slide motions
    void DownUp1Enter();
    void DownUp1Exit();
    void UpDown1Enter();
    void UpDown1Exit();
    void ToRight1Enter();
    void ToRight1Exit();
    void ToLeft1Enter();
    void ToLeft1Exit();
    void DownUp2Enter();
    void DownUp2Exit();
    void UpDown2Enter();
    void UpDown2Exit();
    void ToRight2Enter();
    void ToRight2Exit();
    void ToLeft2Enter();
    void ToLeft2Exit();
    void TextTestMotion1();
    // Tick text motions
    void RichTickEnter();
    void RichTickExit();
    // Text mask motions
    void RollClockwiseEnter();
    void RollClockwiseExit();
    void PinwheelEnter();
    void PinwheelExit();
    void SkewSplitEnter();
    void SkewSplitExit();
    void DropEnter();
    void DropExit();
    void RoundZoomInEnter();
    void RoundZoomInExit();
    void EvaporateEnter();
    void EvaporateExit();
    void TextTestMotion2();
    // Straight erases
    void EraseLeftTrans();
    void EraseRightTrans();
    void EraseUpTrans();
    void EraseDownTrans();
    void EraseLeft1Trans();
    void EraseRight1Trans();
    void EraseUp1Trans();
    void EraseDown1Trans();
    // Linear wipe
    void LinearWipeTrans();
    // Triangle erase and staircase
    void TriangleEraseTrans();
    void StaircaseTrans();
    // Split-screen erases
    void LInsertUpREraseRightTrans();
    void LEraseDownREraseUpTrans();
    void UEraseRightDEraseLeftTrans();
    // Insert transitions
    void InsertTrans();
    void InsertLeftTrans();
    void InsertRightTrans();
    void InsertUpTrans();
    void InsertDownTrans();
    void InsertCenterTrans();
    void InsertCenter1Trans();
    // Shutter transitions
    void HorizontalShutterTrans();
    void VerticalShutterTrans();
    // Grid zoom transitions
    void GridZoomInTrans();
    void GridZoomOutTrans();
    // Round zoom transitions
    void RoundZoomInTrans();
    void RoundZoomOutTrans();
    // Pile up transition
    void PileUpTrans();
    // Cross grating transition
    void CrossGratingTrans();
    // Split and merge transitions
    void ColSplitTrans();
    void ColMergeTrans();
    void RowSplitTrans();
    void RowMergeTrans();
    // Oblique row split transition
    void ObliqueRowSplitTrans();
    // Row and column through transitions
    void RowThroughTrans();
    void ColThroughTrans();
    // Cross split and merge transitions
    void CrossSplitTrans();
    void CrossMergeTrans();
    // Sector transitions
    void SectorClockwiseTrans();
    void SectorAntiClockwiseTrans();
    // Scan transition
    void ScanTrans();
    // Scan Clockwise transition
    void ScanClockwiseTrans();
    // Random block transitions
    void BlockRandomAppearTrans();
    void BlockRandomZoomInTrans();
    void BlockRandomZoomOutTrans();
    // Slope block transitions
    void BlockSlopeAppearTrans();
    void BlockSlopeZoomInTrans();
    void BlockSlopeZoomOutTrans();
    void BlockSlopeAppear1Trans();
    void BlockSlopeZoomIn1Trans();
    void BlockSlopeZoomOut1Trans();
    // Diamond transitions
    void DiamondOutTrans();
    void DiamondInTrans();
    // X Cross Split
    void XCrossSplitTrans();
    // Arround Zoom In
    void ArroundZoomInTrans();

protected:
    // The state the motions work on; tests of single routines set it through a subclass.
    enum class ShapeRamp { SquareRoot, Enter, Exit, Reverse };
    void ShapePicture(ShapeRamp ramp);
    int DrawJitter();

    WM_MN::WMMotionerParam m_param;
    WM_MN::WMMotionVariable m_variable;
    const char* m_name;
    WMMotionerInfo* m_info = nullptr;
    double m_paramValues[WMMotionerInfo::kMaxParams] = {};
    std::minstd_rand m_jitterEngine;
    JitterSource m_jitterSource;
};
