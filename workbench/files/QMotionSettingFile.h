#pragma once

#include "effects/motion/WMMotionVariable.h"
#include "workbench/files/QMediaSettingFile.h"

// The "MotionSettings" file of one motion placed on a block (its UI object is the motion's
// QVideoMotionSetting): the attributes of the current motion that differ from the default
// motion, and the parameters of its effect. Reading changes only the current motion.
class QMotionSettingFile : public QMediaSettingFile
{
public:
    QMotionSettingFile();

    bool saveXml(QDomDocument& doc, QDomElement& root) override;
    bool readXml(QDomElement& root) override;
    virtual bool saveMotionVarible(QDomDocument& doc, QDomElement& element, WM_MN::WMMotionVariable& current,
                                   WM_MN::WMMotionVariable& defaults);
    virtual bool readMotionVarible(QDomElement& element, WM_MN::WMMotionVariable& motion);
};
