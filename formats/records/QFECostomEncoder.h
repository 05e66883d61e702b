#pragma once

#include "formats/records/MediaEncoderChunk.h"
#include "formats/records/QFECustomDefInfo.h"

namespace MEDIA_FORMAT {

// A preset the user made: its own values and the catalogue encoder preset it was made
// from. Its node name is the preset's name.
class QFECostomEncoder : public QFEBaseChunk
{
public:
    QFECostomEncoder() : QFEBaseChunk(false) {}
    // Points to the same catalogue encoder as the source.
    QFECostomEncoder(const QFECostomEncoder& other);
    QFECostomEncoder& operator=(const QFECostomEncoder&) = delete;
    ~QFECostomEncoder() override = default;

    QFECustomDefInfo customInfo;
    EnCoderEditModel editModel = AudioAndVideoModel;
    MediaEncoderChunk* sourceEncoder = nullptr; // not owned; null when unbound
};

} // namespace MEDIA_FORMAT
