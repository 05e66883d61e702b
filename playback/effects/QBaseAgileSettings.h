#pragma once

#include <QRectF>

// A host's geometry transformer between layer records and the placed layers. The system sets
// none: without one, record positions are used as they are.
class QBaseAgileSettings
{
public:
    virtual ~QBaseAgileSettings() = default;
    // The placed rectangle of a layer with that record geometry; its top left is the position.
    virtual QRectF mapToScreen(double x, double y, double width, double height) = 0;
    // The record rectangle of a placed layer; its top left is the record position.
    virtual QRectF mapFromScreen(double x, double y, double width, double height) = 0;
};
