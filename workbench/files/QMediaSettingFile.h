#pragma once

#include "playback/values/QAudioBackgroundInfo.h"
#include "playback/values/QImageWatermarkInfo.h"
#include "playback/values/QTextWatermarkInfo.h"
#include "workbench/files/QMacroFileObject.h"

#include <vector>

class QBaseMediaInfo;
class QBaseMediaSettings;
class QThirdEffectManager;

// The "MediaSettings" file of one block's live settings object (its UI object): the image,
// audio and text layer records and the effect's parameters. With save-default off a record
// writes only what differs from its default record; reading starts from the block's current
// record, so what the file leaves out stays in force. Its record writers and readers also
// serve the media information file.
class QMediaSettingFile : public QMacroFileObject
{
public:
    QMediaSettingFile();

    bool saveXml(QDomDocument& doc, QDomElement& root) override;
    bool readXml(QDomElement& root) override;
    virtual bool saveImageWatermark(QDomDocument& doc, QDomElement& element, QImageWatermarkInfo& current,
                                    QImageWatermarkInfo& defaults);
    virtual bool readImageWatermark(QDomElement& element, QImageWatermarkInfo& record);
    virtual bool saveAudoBg(QDomDocument& doc, QDomElement& element, QAudioBackgroundInfo& current,
                            QAudioBackgroundInfo& defaults);
    virtual bool readAudoBg(QDomElement& element, QAudioBackgroundInfo& record);
    virtual bool saveTextWatermark(QDomDocument& doc, QDomElement& element, QTextWatermarkInfo& current,
                                   QTextWatermarkInfo& defaults);
    virtual bool readTextWatermark(QDomElement& element, QTextWatermarkInfo& record);
    virtual bool saveEffect(QDomDocument& doc, QDomElement& element, QThirdEffectManager* manager);
    // Applies the file's parameters only when it names the manager's own effect.
    virtual bool readEffect(QDomElement& element, QThirdEffectManager* manager);

    bool setSaveDefault(bool saveDefault);

    // The block value from the settings object: media type, current records, defaults when
    // asked for, the effect's name and parameters.
    static void converterSettingToMediaInfo(QBaseMediaSettings* settings, QBaseMediaInfo& value, bool withDefaults);
    // The settings object from the block value: records, defaults when asked for, and every
    // parameter of its effect (a parameter the value lacks is entered as 0 first).
    static void converteMediaInfoToSetting(QBaseMediaSettings* settings, QBaseMediaInfo& value, bool withDefaults);

private:
    bool m_saveDefault = false;
};

// The equaliser's list text: the values in general notation with 6 significant digits, joined
// by ","; empty for no values.
QString arrayToString(const double* values, int count);
// The values of a list text (a part that is not a number gives 0); none for an empty text.
std::vector<double> stringToArray(QString text);
