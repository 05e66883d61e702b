#include "formats/records/QFECostomEncoder.h"

namespace MEDIA_FORMAT {

QFECostomEncoder::QFECostomEncoder(const QFECostomEncoder& other) : QFEBaseChunk(false)
{
    QFEBaseChunk::operator=(other);
    sourceEncoder = other.sourceEncoder;
    customInfo = other.customInfo; // the values and the three names
    editModel = other.editModel;
}

} // namespace MEDIA_FORMAT
