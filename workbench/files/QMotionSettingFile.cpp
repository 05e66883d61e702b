/*
 * Writes and reads the "MotionSettings" file of one motion setting object. saveXml emits a
 * "motionInfo" element with the current motion's attributes measured against the default motion,
 * then a "motionParamInfo" element filled by the inherited saveEffect. readXml walks the root's
 * child elements in file order and dispatches on tag name, so either element may be absent, and a
 * repeated one is applied again. The attribute spelling comes from QMotionVariableAttributes; this
 * class only fetches the motion from the setting object and stores it back.
 */
#include "workbench/files/QMotionSettingFile.h"

#include "playback/effects/QVideoMotionSetting.h"
#include "workbench/files/QMotionVariableAttributes.h"

namespace {

const QString kMotionInfo = QStringLiteral("motionInfo");
const QString kMotionParamInfo = QStringLiteral("motionParamInfo");

} // namespace

QMotionSettingFile::QMotionSettingFile()
{
    setFileSign(QStringLiteral("MotionSettings"));
}

bool QMotionSettingFile::saveXml(QDomDocument& doc, QDomElement& root)
{
    auto* setting = static_cast<QVideoMotionSetting*>(getUiObject());
    if (!setting)
        return false;
    WM_MN::WMMotionVariable current;
    // The element is appended only when both the current and the default motion can be fetched; if
    // the defaults fail, the created element is dropped and the file has no motion section.
    if (setting->GetMotionVariable(current, false)) {
        QDomElement element = doc.createElement(kMotionInfo);
        WM_MN::WMMotionVariable defaults;
        if (setting->GetMotionVariable(defaults, true)) {
            saveMotionVarible(doc, element, current, defaults);
            root.appendChild(element);
        }
    }
    // The effect element is appended whenever a manager exists, even if saveEffect puts nothing
    // into it.
    if (QThirdEffectManager* manager = setting->thirdEffectManager()) {
        QDomElement element = doc.createElement(kMotionParamInfo);
        saveEffect(doc, element, manager);
        root.appendChild(element);
    }
    return true;
}

bool QMotionSettingFile::readXml(QDomElement& root)
{
    auto* setting = static_cast<QVideoMotionSetting*>(getUiObject());
    if (!setting)
        return false;
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
        QDomElement element = node.toElement();
        if (element.isNull())
            continue;
        if (element.tagName() == kMotionInfo) {
            WM_MN::WMMotionVariable motion;
            // Reading starts from the object's current motion, so attributes the file leaves out
            // keep their present values; the motion is stored back only when both fetching and
            // reading succeed.
            if (setting->GetMotionVariable(motion, false) && readMotionVarible(element, motion))
                setting->SetMotionVariable(motion, false);
        } else if (element.tagName() == kMotionParamInfo) {
            readEffect(element, setting->thirdEffectManager());
        }
    }
    // Progress is reported as complete after the loop, however many elements were applied.
    setProgress(100);
    return true;
}

bool QMotionSettingFile::saveMotionVarible(QDomDocument&, QDomElement& element, WM_MN::WMMotionVariable& current,
                                           WM_MN::WMMotionVariable& defaults)
{
    if (element.isNull())
        return false;
    // The last argument is always false, so only attributes that differ from the defaults are
    // written, whatever setSaveDefault chose.
    QMotionVariableAttributes::write(element, current, defaults, false);
    return true;
}

bool QMotionSettingFile::readMotionVarible(QDomElement& element, WM_MN::WMMotionVariable& motion)
{
    if (element.isNull())
        return false;
    QMotionVariableAttributes::read(element, motion);
    return true;
}
