#pragma once

#include "media/player/QMediaFormatInfo.h"
#include "playback/export/QTLConverterOutputParam.h"
#include "platform/codec/Codrava.h"

#include <QMetaType>
#include <QString>

class QPresetMediaDelegate;
class QTrackManager;
class QTrackMediaDelegate;

// One export job. The three shared objects are plain pointers here: the export thread takes
// its own references on them for the length of a run.
class QTLConverterInfo
{
public:
    // Sees the finished output parameters once, before the converter opens.
    using ParamHook = void (*)(CodecOutputParams param, quint64 value);

    // Converts the main block's source file itself instead of the timeline's canvas.
    bool mFixedFile = false;
    // In fixed-file mode the source is a disc.
    bool mDiscSource = false;
    // The output record below is not applied: the hook or the caller set the parameters.
    bool mKeepParams = false;
    QString mSourcePath;
    QString mOutputPath;
    // The container; guessed from the output's suffix when empty.
    QString mFormatName;
    QTLConverterOutputParam mOutput;
    QTrackMediaDelegate* mMediaDelegate = nullptr;
    QTrackManager* mTrackManager = nullptr;
    QPresetMediaDelegate* mPresetDelegate = nullptr;
    // The composition's canvas; its frame rate gives way to the output's.
    QMediaFormatInfo mFormat;
    ParamHook mParamHook = nullptr;
    quint64 mHookValue = 0;
    // Factor on every text item's scale.
    qint32 mTextScale = 1;
};

Q_DECLARE_METATYPE(QTLConverterInfo)
