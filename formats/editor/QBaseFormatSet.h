#pragma once

#include "formats/records/MediaEncoderChunk.h"

// What the audio and video panes of the format editor share: the values being edited,
// the catalogue encoder preset behind them, which values may follow the source and
// which do, and the quality mode.
class QBaseFormatSet
{
public:
    QBaseFormatSet() = default;

    virtual void setDefaultInfo(MEDIA_FORMAT::MediaDefInfo info, bool reset) = 0;
    virtual void getDefaultInfo(MEDIA_FORMAT::MediaDefInfo& info) = 0;
    virtual void OnSetModelChange(MEDIA_FORMAT::FormatSetModel model) = 0;

    bool getSameSource() const { return m_sameSource; }
    void setSameSource(bool same) { m_sameSource = same; }
    MEDIA_FORMAT::EnCoderEditModel getCoderEditModel() const { return m_editModel; }
    void setCoderEditModel(const MEDIA_FORMAT::EnCoderEditModel& model) { m_editModel = model; }
    MEDIA_FORMAT::FormatAutoFlags getSupportAutoFlags() const { return m_supportAutoFlags; }
    void setSupportAutoFlags(const MEDIA_FORMAT::FormatAutoFlags& flags) { m_supportAutoFlags = flags; }
    MEDIA_FORMAT::FormatAutoFlags getUseAutoFlags() const { return m_useAutoFlags; }
    void setUseAutoFlags(const MEDIA_FORMAT::FormatAutoFlags& flags) { m_useAutoFlags = flags; }
    MEDIA_FORMAT::FormatSetModel getCurSetModel() const { return m_setModel; }
    void setCurSetModel(const MEDIA_FORMAT::FormatSetModel& model) { m_setModel = model; }

    MEDIA_FORMAT::MediaDefInfo getCurFormatInfo() const { return m_curInfo; }
    // Takes the values; the values' own automatic flags become the used ones.
    void setCurFormatInfo(const MEDIA_FORMAT::MediaDefInfo& info);
    // The encoder's catalogue defaults, never the saved edits: what "Auto" falls back to.
    MEDIA_FORMAT::MediaDefInfo sourceDefaultInfo() const { return m_encoder.Default; }
    MEDIA_FORMAT::MediaEncoderChunk getMediaEncoderInfo() const { return m_encoder; }
    // Keeps a copy of the encoder and starts from its defaults, or from the user's saved
    // edits of it when there are any.
    void setMediaEncoderInfo(const MEDIA_FORMAT::MediaEncoderChunk& encoder);

protected:
    // A box lists "Auto" for a value only when the encoder keeps the source and allows it.
    bool offersAuto(MEDIA_FORMAT::formatAutoPolicy bit) const
    {
        return m_sameSource && m_supportAutoFlags.testFlag(bit);
    }
    // Whether the value is shown and handled as "Auto": offered and in use.
    bool showsAuto(MEDIA_FORMAT::formatAutoPolicy bit) const
    {
        return offersAuto(bit) && m_useAutoFlags.testFlag(bit);
    }

    MEDIA_FORMAT::MediaDefInfo m_curInfo;
    MEDIA_FORMAT::EnCoderEditModel m_editModel = MEDIA_FORMAT::AudioAndVideoModel;
    bool m_sameSource = false;
    MEDIA_FORMAT::FormatAutoFlags m_supportAutoFlags;
    MEDIA_FORMAT::FormatAutoFlags m_useAutoFlags;
    MEDIA_FORMAT::MediaEncoderChunk m_encoder;
    int m_customBitRate = 0; // kept for the custom quality mode
    MEDIA_FORMAT::FormatSetModel m_setModel = MEDIA_FORMAT::CustomModel;
};
