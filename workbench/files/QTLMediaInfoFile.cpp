/*
 * Saves and restores a block value (QBaseMediaInfo) as the "BaseMediaInfo" file. saveXml and
 * readXml run five section handlers in one fixed order: base fields, layer records, motion, motion
 * effect parameters, and third effect parameters. Each save handler returns without writing when
 * its data is absent, and each reader does the same when its element is absent. m_saveDefault, set
 * through setSaveDefaultValue before a save or read, decides whether default records get their own
 * "default" sections and whether reading restores the defaults and the media path. Layer records
 * go through a temporary QMediaSettingFile and motions through QMotionVariableAttributes, so their
 * attributes are spelled as in the per-block settings files.
 */
#include "workbench/files/QTLMediaInfoFile.h"

#include "playback/values/QBaseMediaInfo.h"
#include "workbench/files/QMediaSettingFile.h"
#include "workbench/files/QMotionVariableAttributes.h"
#include "workbench/files/QSettingAttributes.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace {

// Element and attribute names of the file; kMotionInfo is the same element name the motion
// settings file uses, and both fill it through QMotionVariableAttributes.
const QString kMediaInfoBase = QStringLiteral("MediaInfoBase");
const QString kMediaSettings = QStringLiteral("mediaSettings");
const QString kDefault = QStringLiteral("default");
const QString kCurrent = QStringLiteral("current");
const QString kVideoInfo = QStringLiteral("videoInfo");
const QString kAudioInfo = QStringLiteral("audioInfo");
const QString kTextInfo = QStringLiteral("textInfo");
const QString kMotionSettings = QStringLiteral("MotionSettings");
const QString kMotionInfo = QStringLiteral("motionInfo");
const QString kMotionName = QStringLiteral("wmMotionName");
const QString kMotionEffectInfo = QStringLiteral("MotioneEffectInfo");
const QString kThirdEffectInfo = QStringLiteral("ThirdEffectInfo");
const QString kParams = QStringLiteral("params");
const QString kParam = QStringLiteral("param");
const QString kFilePath = QStringLiteral("mFilePath");

// The fields of "MediaInfoBase" besides the media path, always written, in this order.
struct BaseField
{
    const char* name;
    bool isFlag;
    qint32 QBaseMediaInfo::*number;
    bool QBaseMediaInfo::*flag;
};

// Each row uses just one of its two member pointers, chosen by isFlag; the other is null and is
// never dereferenced.
const BaseField kBaseFields[] = {
    {"mMediaType", false, &QBaseMediaInfo::mMediaType, nullptr},
    {"mThirdEffectType", false, &QBaseMediaInfo::mThirdEffectType, nullptr},
    {"mAreaEffectType", false, &QBaseMediaInfo::mAreaEffectType, nullptr},
    {"mBWatermarkEnable", true, nullptr, &QBaseMediaInfo::mBWatermarkEnable},
    {"mBAudioBgEnable", true, nullptr, &QBaseMediaInfo::mBAudioBgEnable},
    {"bOutAddFile", true, nullptr, &QBaseMediaInfo::bOutAddFile},
    {"mBTextKeyframing", true, nullptr, &QBaseMediaInfo::mBTextKeyframing},
    {"mBTextMotion", true, nullptr, &QBaseMediaInfo::mBTextMotion},
};

// These numbers are the stored "datatype" values, so renumbering them would change how existing
// files read back.
enum DataType { DoubleData = 0, IntData = 1, BoolData = 2 };

} // namespace

QTLMediaInfoFile::QTLMediaInfoFile()
{
    setFileSign(QStringLiteral("BaseMediaInfo"));
}

// Must be set before saveXml or readXml; it changes which sections are written and how they are
// read back.
void QTLMediaInfoFile::setSaveDefaultValue(bool saveDefault)
{
    m_saveDefault = saveDefault;
}

// Only a missing UI object fails; a skipped section still counts as success.
bool QTLMediaInfoFile::saveXml(QDomDocument& doc, QDomElement& root)
{
    auto* value = static_cast<QBaseMediaInfo*>(getUiObject());
    if (!value)
        return false;
    saveMediaInfoBase(doc, root, value);
    saveBaseMediaSetting(doc, root, value);
    saveMotionSetting(doc, root, value);
    saveMotionMapData(doc, root, value);
    saveThirdEffectMapData(doc, root, value);
    return true;
}

// Order matters: readMediaInfoBase may restore mFilePath, which readBaseMediaSetting uses as a
// fallback path. readMotionSetting sets mMotionEffectName, which readMotionMapData then replaces
// when a "MotioneEffectInfo" element is present.
bool QTLMediaInfoFile::readXml(QDomElement& root)
{
    auto* value = static_cast<QBaseMediaInfo*>(getUiObject());
    if (!value)
        return false;
    readMediaInfoBase(root, value);
    readBaseMediaSetting(root, value);
    readMotionSetting(root, value);
    readMotionMapData(root, value);
    readThirdEffectMapData(root, value);
    return true;
}

bool QTLMediaInfoFile::saveMediaInfoBase(QDomDocument& doc, QDomElement& parent, QBaseMediaInfo* value)
{
    if (!value)
        return false;
    QDomElement element = doc.createElement(kMediaInfoBase);
    // Every field is written, flags as "1"/"0" and numbers in decimal, with no comparison against
    // defaults.
    for (const BaseField& field : kBaseFields) {
        const QString name = QString::fromLatin1(field.name);
        if (field.isFlag)
            QSettingAttributes::setAttribute(element, name, QMediaFieldKind::Bool, value->*field.flag);
        else
            QSettingAttributes::setAttribute(element, name, QMediaFieldKind::Int32, value->*field.number);
    }
    // Without a path of its own the block travels with the path of its picture, else of its sound.
    QString path = QString::fromUtf8(value->mFilePath);
    if (path.isEmpty()) {
        QImageWatermarkInfo image;
        QAudioBackgroundInfo audio;
        // The picture's path is preferred only when it is non-empty; the sound's path is taken as
        // it is, even when empty.
        if (value->getImageWatermarkInfo(image, false) && !image.filePath.isEmpty())
            path = image.filePath;
        else if (value->getAudioBgInfo(audio, false))
            path = audio.filePath;
    }
    element.setAttribute(kFilePath, path);
    parent.appendChild(element);
    return true;
}

bool QTLMediaInfoFile::readMediaInfoBase(QDomElement& parent, QBaseMediaInfo* value)
{
    QDomElement element;
    if (!value || !findDomElement(parent, element, kMediaInfoBase))
        return false;
    // The path is restored only with save-default on; otherwise the block keeps its own mFilePath.
    if (m_saveDefault && element.hasAttribute(kFilePath))
        value->mFilePath = element.attribute(kFilePath).toUtf8();
    // Unlike the record readers, this loop does not skip a missing attribute: empty text fails to
    // parse, so an absent field becomes 0 or false.
    for (const BaseField& field : kBaseFields) {
        const QString text = element.attribute(QString::fromLatin1(field.name));
        if (field.isFlag)
            value->*field.flag = QSettingAttributes::parse(QMediaFieldKind::Bool, text, false).toBool();
        else
            value->*field.number = QSettingAttributes::parse(QMediaFieldKind::Int32, text, false).toInt();
    }
    return true;
}

bool QTLMediaInfoFile::saveBaseMediaSetting(QDomDocument& doc, QDomElement& parent, QBaseMediaInfo* value)
{
    if (!value)
        return false;
    QImageWatermarkInfo image, imageDefault;
    QAudioBackgroundInfo audio, audioDefault;
    QTextWatermarkInfo text, textDefault;
    const bool hasImage = value->getImageWatermarkInfo(image, false);
    const bool hasAudio = value->getAudioBgInfo(audio, false);
    const bool hasText = value->getTextWatermarkInfo(text, false);
    // With no layer at all, no "mediaSettings" element is written and the reader returns at once.
    if (!hasImage && !hasAudio && !hasText)
        return false;
    // Defaults are fetched only for layers that are present; the others stay as freshly
    // constructed records, which the sections never write.
    if (hasImage)
        value->getImageWatermarkInfo(imageDefault, true);
    if (hasAudio)
        value->getAudioBgInfo(audioDefault, true);
    if (hasText)
        value->getTextWatermarkInfo(textDefault, true);

    QDomElement settings = doc.createElement(kMediaSettings);
    parent.appendChild(settings);
    // Used only for its record writers; it has no UI object of its own.
    QMediaSettingFile writer;
    // One section: each layer present, its given record against its default.
    auto writeSection = [&](const QString& name, bool saveDefault, QImageWatermarkInfo& i, QAudioBackgroundInfo& a,
                            QTextWatermarkInfo& t) {
        QDomElement section = doc.createElement(name);
        writer.setSaveDefault(saveDefault);
        if (hasImage) {
            QDomElement element = doc.createElement(kVideoInfo);
            writer.saveImageWatermark(doc, element, i, imageDefault);
            section.appendChild(element);
        }
        if (hasAudio) {
            QDomElement element = doc.createElement(kAudioInfo);
            writer.saveAudoBg(doc, element, a, audioDefault);
            section.appendChild(element);
        }
        if (hasText) {
            QDomElement element = doc.createElement(kTextInfo);
            writer.saveTextWatermark(doc, element, t, textDefault);
            section.appendChild(element);
        }
        settings.appendChild(section);
    };
    // The "default" section is written with saveDefault true, so it holds every field of the
    // defaults. The "current" section is always written with saveDefault false and holds only the
    // fields that differ from those defaults.
    if (m_saveDefault)
        writeSection(kDefault, true, imageDefault, audioDefault, textDefault);
    writeSection(kCurrent, false, image, audio, text);
    return true;
}

bool QTLMediaInfoFile::readBaseMediaSetting(QDomElement& parent, QBaseMediaInfo* value)
{
    QDomElement settings;
    if (!value || !findDomElement(parent, settings, kMediaSettings))
        return false;
    QMediaSettingFile reader;
    QImageWatermarkInfo image, imageDefault;
    QAudioBackgroundInfo audio, audioDefault;
    QTextWatermarkInfo text, textDefault;
    const QString className = mediaInfoClassName();
    QDomElement section, element;

    // Defaults are read first and then copied into the current records, so the "current" section,
    // which holds only differences, is laid over them.
    if (m_saveDefault && findDomElement(settings, section, kDefault)) {
        if (findDomElement(section, element, kVideoInfo)) {
            if (reader.readImageWatermark(element, imageDefault))
                value->setImageWatermarkInfo(imageDefault, true);
            else
                errorDebug(QStringLiteral("read def ImageWatermark"), className);
        }
        if (findDomElement(section, element, kAudioInfo)) {
            if (reader.readAudoBg(element, audioDefault))
                value->setAudioBgInfo(audioDefault, true);
            else
                errorDebug(QStringLiteral("read def Audo "), className);
        }
        if (findDomElement(section, element, kTextInfo)) {
            if (reader.readTextWatermark(element, textDefault))
                value->setTextWatermarkInfo(textDefault, true);
            else
                errorDebug(QStringLiteral("read  def Text"), className);
        }
        // Without save-default these copies do not happen, and a field the "current" section
        // leaves out takes the freshly constructed record's value, not the block's default.
        image = imageDefault;
        audio = audioDefault;
        text = textDefault;
    }

    if (findDomElement(settings, section, kCurrent)) {
        // Read after readMediaInfoBase, so with save-default on this is the path the file just
        // restored.
        const QString path = QString::fromUtf8(value->mFilePath);
        if (findDomElement(section, element, kVideoInfo)) {
            if (reader.readImageWatermark(element, image)) {
                // A record saved without a path of its own takes the block's path, the reverse of
                // saveMediaInfoBase giving a pathless block the path of its picture or sound.
                if (!path.isEmpty() && image.filePath.isEmpty())
                    image.filePath = path;
                value->setImageWatermarkInfo(image, false);
            } else {
                errorDebug(QStringLiteral("read Image"), className);
            }
        }
        if (findDomElement(section, element, kAudioInfo)) {
            if (reader.readAudoBg(element, audio)) {
                if (!path.isEmpty() && audio.filePath.isEmpty())
                    audio.filePath = path;
                value->setAudioBgInfo(audio, false);
            } else {
                errorDebug(QStringLiteral("read audio"), className);
            }
        }
        if (findDomElement(section, element, kTextInfo)) {
            if (reader.readTextWatermark(element, text))
                value->setTextWatermarkInfo(text, false);
            else
                errorDebug(QStringLiteral("read text"), className);
        }
    }
    // Succeeds even when no "current" section is found.
    return true;
}

bool QTLMediaInfoFile::saveMotionSetting(QDomDocument& doc, QDomElement& parent, QBaseMediaInfo* value)
{
    WM_MN::WMMotionVariable current, defaults;
    if (!value || !value->getMotionInfo(current, false))
        return false;
    // Without defaults, the current motion is compared with a freshly constructed motion, so only
    // fields that differ from it are written.
    const bool hasDefault = value->getMotionInfo(defaults, true);
    QDomElement settings = doc.createElement(kMotionSettings);
    settings.setAttribute(kMotionName, value->mMotionEffectName);
    if (m_saveDefault && hasDefault) {
        QDomElement section = doc.createElement(kDefault);
        QDomElement motion = doc.createElement(kMotionInfo);
        // The defaults are compared with themselves, so only all=true makes them appear.
        QMotionVariableAttributes::write(motion, defaults, defaults, true);
        section.appendChild(motion);
        settings.appendChild(section);
    }
    QDomElement section = doc.createElement(kCurrent);
    QDomElement motion = doc.createElement(kMotionInfo);
    QMotionVariableAttributes::write(motion, current, defaults, false);
    section.appendChild(motion);
    settings.appendChild(section);
    parent.appendChild(settings);
    return true;
}

bool QTLMediaInfoFile::readMotionSetting(QDomElement& parent, QBaseMediaInfo* value)
{
    QDomElement settings;
    if (!value || !findDomElement(parent, settings, kMotionSettings))
        return false;
    // A missing attribute sets the name to empty text.
    value->mMotionEffectName = settings.attribute(kMotionName);
    WM_MN::WMMotionVariable defaults, current;
    QDomElement section, motion;
    // Same layering as the layer records. With save-default on, the defaults are stored even when
    // the section is missing, in which case they are a freshly constructed motion, and they then
    // become the base for the current motion.
    if (m_saveDefault) {
        if (findDomElement(settings, section, kDefault) && findDomElement(section, motion, kMotionInfo))
            QMotionVariableAttributes::read(motion, defaults);
        value->setMotionInfo(defaults, true);
        current = defaults;
    }
    if (findDomElement(settings, section, kCurrent) && findDomElement(section, motion, kMotionInfo))
        QMotionVariableAttributes::read(motion, current);
    // The current motion is always stored, even when the file has no "current" section.
    value->setMotionInfo(current, false);
    return true;
}

bool QTLMediaInfoFile::saveMotionMapData(QDomDocument& doc, QDomElement& parent, QBaseMediaInfo* value)
{
    // Without parameters no element is written, so on reading the name from "MotionSettings" stays
    // in force.
    if (!value || value->mMotionEffectParams.isEmpty())
        return false;
    QDomElement element = doc.createElement(kMotionEffectInfo);
    element.setAttribute(QStringLiteral("MotionName"), value->mMotionEffectName);
    saveEffectMapData(doc, element, value->mMotionEffectParams);
    parent.appendChild(element);
    return true;
}

bool QTLMediaInfoFile::readMotionMapData(QDomElement& parent, QBaseMediaInfo* value)
{
    QDomElement element;
    if (!value || !findDomElement(parent, element, kMotionEffectInfo))
        return false;
    value->mMotionEffectName = element.attribute(QStringLiteral("MotionName"));
    // Parameters are merged into the existing map: a parameter of the same name is replaced, and
    // parameters the file lacks remain.
    readEffectMapData(element, value->mMotionEffectParams);
    return true;
}

bool QTLMediaInfoFile::saveThirdEffectMapData(QDomDocument& doc, QDomElement& parent, QBaseMediaInfo* value)
{
    // A third effect is saved only when it has a name, even if parameters exist.
    if (!value || value->mThirdEffectName.isEmpty())
        return false;
    QDomElement element = doc.createElement(kThirdEffectInfo);
    element.setAttribute(QStringLiteral("effectName"), value->mThirdEffectName);
    saveEffectMapData(doc, element, value->mThirdEffectParams);
    parent.appendChild(element);
    return true;
}

bool QTLMediaInfoFile::readThirdEffectMapData(QDomElement& parent, QBaseMediaInfo* value)
{
    QDomElement element;
    if (!value || !findDomElement(parent, element, kThirdEffectInfo))
        return false;
    value->mThirdEffectName = element.attribute(QStringLiteral("effectName"));
    readEffectMapData(element, value->mThirdEffectParams);
    return true;
}

bool QTLMediaInfoFile::saveEffectMapData(QDomDocument& doc, QDomElement& parent, QMap<QString, MEDIA::valueData>& map)
{
    if (map.isEmpty())
        return false;
    QDomElement params = doc.createElement(kParams);
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        QDomElement param = doc.createElement(kParam);
        param.setAttribute(QStringLiteral("name"), it.key());
        // The kind is written as its number; a kind outside the three known ones gets no "value"
        // attribute.
        param.setAttribute(QStringLiteral("datatype"), it->type);
        switch (it->type) {
        case DoubleData:
            param.setAttribute(QStringLiteral("value"), it->value.d);
            break;
        case IntData:
            param.setAttribute(QStringLiteral("value"), qint32(it->value.i));
            break;
        case BoolData:
            // Any nonzero integer is stored as 1.
            param.setAttribute(QStringLiteral("value"), it->value.i != 0 ? 1 : 0);
            break;
        default:
            break;
        }
        params.appendChild(param);
    }
    parent.appendChild(params);
    return true;
}

bool QTLMediaInfoFile::readEffectMapData(QDomElement& parent, QMap<QString, MEDIA::valueData>& map)
{
    QDomElement params;
    if (!findDomElement(parent, params, kParams))
        return false;
    for (QDomNode node = params.firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QDomElement param = node.toElement();
        if (param.isNull())
            continue;
        MEDIA::valueData data;
        // A missing or malformed "datatype" parses as 0, so such a parameter is read as a double.
        data.type = QSettingAttributes::parse(QMediaFieldKind::Int32, param.attribute(QStringLiteral("datatype")), false)
                        .toInt();
        const QString text = param.attribute(QStringLiteral("value"));
        switch (data.type) {
        case DoubleData:
            data.value.d = QSettingAttributes::parse(QMediaFieldKind::Double, text, false).toDouble();
            break;
        case IntData:
            data.value.i = QSettingAttributes::parse(QMediaFieldKind::Int32, text, false).toInt();
            break;
        case BoolData:
            data.value.i = QSettingAttributes::parse(QMediaFieldKind::Bool, text, false).toBool() ? 1 : 0;
            break;
        default:
            // A kind this file does not know carries no value.
            data.value.i = 0;
            break;
        }
        map.insert(param.attribute(QStringLiteral("name")), data);
    }
    return true;
}

QString QTLMediaInfoFile::mediaInfoClassName()
{
    // typeid on *this gives the dynamic type, so a derived file class reports its own name in
    // error messages.
    const char* mangled = typeid(*this).name();
    int status = 0;
    // __cxa_demangle returns memory from malloc, hence the deleter std::free; on failure the
    // mangled name is used.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return QString::fromLatin1(status == 0 && name ? name.get() : mangled);
}
