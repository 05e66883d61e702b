/*
 * Loads the state both format panes share: setCurFormatInfo replaces only the edited values and
 * their used automatic flags, while setMediaEncoderInfo also takes the encoder's source-keeping,
 * allowed flags and edit model.
 */
#include "formats/editor/QBaseFormatSet.h"

#include "formats/records/QFECustomDefInfo.h"

using namespace MEDIA_FORMAT;

void QBaseFormatSet::setCurFormatInfo(const MediaDefInfo& info)
{
    m_curInfo = info;
    m_useAutoFlags = info.UseAutoFlags;
}

void QBaseFormatSet::setMediaEncoderInfo(const MediaEncoderChunk& encoder)
{
    m_encoder = encoder;
    m_sameSource = encoder.sourceFile;
    m_supportAutoFlags = encoder.formatAuto;
    m_editModel = encoder.editModel;
    MediaDefInfo values = encoder.Default;
    // Saved edits of the encoder win over its catalogue defaults.
    if (encoder.customDefInfo)
        values = *encoder.customDefInfo;
    m_curInfo = values;
    m_useAutoFlags = values.UseAutoFlags;
}
