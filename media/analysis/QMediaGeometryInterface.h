#pragma once

// Position and size of an item on a video frame between the centred system (centre
// (0, 0), edges at -0.5 and 0.5) and the left-top one (0 to 1), between fractions and
// pixels, and between a scale percentage and a relative size.
class QMediaGeometryInterface
{
public:
    QMediaGeometryInterface();

    static void convertToSource(double x, double y, double w, double h, int frameWidth,
                                int frameHeight, double& outX, double& outY);
    static void convertToRelative(double x, double y, double w, double h, int frameWidth,
                                  int frameHeight, double& outX, double& outY);
    static void leftTopToCenter(double x, double y, double w, double h, double& outX, double& outY);
    static void centerToLeftTop(double x, double y, double w, double h, double& outX, double& outY);
    static void getResolutionSourcePos(double x, double y, int multiplier, int width, int height,
                                       int& outX, int& outY);
    static void getResolutionRelativePos(int x, int y, int multiplier, int width, int height,
                                         double& outX, double& outY);
    // The scale percentage at which a media of mw x mh fills the relative size on a
    // frame of fw x fh: the larger of the width and height ratios.
    static double getMediaScale(double rw, double rh, double mw, double mh, double fw, double fh);
    static void changeMediaScale(double rw, double rh, double oldScale, double newScale,
                                 int frameWidth, int frameHeight, double& outWidth,
                                 double& outHeight);
};
