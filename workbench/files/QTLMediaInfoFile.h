#pragma once

#include "playback/values/valueData.h"
#include "workbench/files/QMacroFileObject.h"

#include <QMap>

class QBaseMediaInfo;

// The "BaseMediaInfo" file of one timeline block's whole media value (its UI object): the
// block's kind, flags and media path, its default and current layer records and motions, and
// the names and parameters of its motion effect and its other effect. With the save-default
// flag off the "default" sections are neither written nor read, nor is the media path read.
class QTLMediaInfoFile : public QMacroFileObject
{
public:
    QTLMediaInfoFile();

    bool saveXml(QDomDocument& doc, QDomElement& root) override;
    bool readXml(QDomElement& root) override;
    virtual void setSaveDefaultValue(bool saveDefault);
    virtual bool saveMediaInfoBase(QDomDocument& doc, QDomElement& parent, QBaseMediaInfo* value);
    virtual bool readMediaInfoBase(QDomElement& parent, QBaseMediaInfo* value);
    virtual bool saveBaseMediaSetting(QDomDocument& doc, QDomElement& parent, QBaseMediaInfo* value);
    virtual bool readBaseMediaSetting(QDomElement& parent, QBaseMediaInfo* value);
    virtual bool saveMotionSetting(QDomDocument& doc, QDomElement& parent, QBaseMediaInfo* value);
    virtual bool readMotionSetting(QDomElement& parent, QBaseMediaInfo* value);
    virtual bool saveMotionMapData(QDomDocument& doc, QDomElement& parent, QBaseMediaInfo* value);
    virtual bool readMotionMapData(QDomElement& parent, QBaseMediaInfo* value);
    virtual bool saveThirdEffectMapData(QDomDocument& doc, QDomElement& parent, QBaseMediaInfo* value);
    virtual bool readThirdEffectMapData(QDomElement& parent, QBaseMediaInfo* value);
    // "params" with one "param" per entry, in ascending order of name; nothing for an empty map.
    virtual bool saveEffectMapData(QDomDocument& doc, QDomElement& parent, QMap<QString, MEDIA::valueData>& map);
    // Enters every "param" of the file into the map; entries the file does not name stay.
    virtual bool readEffectMapData(QDomElement& parent, QMap<QString, MEDIA::valueData>& map);

private:
    QString mediaInfoClassName();

    bool m_saveDefault = true;
};
