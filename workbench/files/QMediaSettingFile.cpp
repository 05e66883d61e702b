/*
 * Saves and loads the settings of one media item in a file whose root is "MediaSettings", reaching
 * the settings through the UI object as a QBaseMediaSettings. Each present record (image
 * watermark, background audio and text watermark) becomes one child element, whose attributes
 * QSettingAttributes writes against that record's defaults. The third-party effect becomes an
 * element that lists its parameters as name:value pairs. Reading dispatches on the element names
 * and stores a record back only after it was read. Two further methods copy the same records and
 * effect parameters between a settings object and a QBaseMediaInfo value without any file, and
 * free helpers turn the equaliser arrays into comma lists and back.
 */
#include "workbench/files/QMediaSettingFile.h"

#include "playback/effects/QThirdEffectManager.h"
#include "playback/values/QBaseMediaInfo.h"
#include "playback/effects/QBaseMediaSettings.h"
#include "workbench/files/QSettingAttributes.h"

#include <algorithm>

namespace {

// Element names shared by saveXml and readXml; changing one leaves files already written
// unreadable for that record.
const QString kVideoInfo = QStringLiteral("videoInfo");
const QString kAudioInfo = QStringLiteral("audioInfo");
const QString kTextInfo = QStringLiteral("textInfo");
const QString kEffectInfo = QStringLiteral("effectInfo");
// Attribute names of the equaliser band lists inside the audio element.
const QString kEqHz = QStringLiteral("eq_hz");
const QString kEqDb = QStringLiteral("eq_db");

} // namespace

QMediaSettingFile::QMediaSettingFile()
{
    // This sign names the root element, and readFrom requires it of a file.
    setFileSign(QStringLiteral("MediaSettings"));
}

bool QMediaSettingFile::setSaveDefault(bool saveDefault)
{
    // Passed to each writeRecord call; this always reports true.
    m_saveDefault = saveDefault;
    return true;
}

bool QMediaSettingFile::saveXml(QDomDocument& doc, QDomElement& root)
{
    // The UI object must be a QBaseMediaSettings set beforehand through setUiObject; without one,
    // nothing is written and writeTo fails.
    auto* settings = static_cast<QBaseMediaSettings*>(getUiObject());
    if (!settings)
        return false;
    QImageWatermarkInfo image, imageDefault;
    QAudioBackgroundInfo audio, audioDefault;
    QTextWatermarkInfo text, textDefault;
    // These calls, made with false, decide which records are written; the matching defaults are
    // fetched with true only for records that are present.
    const bool hasImage = settings->getImageWatermarkInfo(image, false);
    const bool hasAudio = settings->getAudioBgInfo(audio, false);
    const bool hasText = settings->getTextWatermarkInfo(text, false);
    QThirdEffectManager* manager = settings->thirdEffectManager();
    if (hasImage) {
        QDomElement element = doc.createElement(kVideoInfo);
        settings->getImageWatermarkInfo(imageDefault, true);
        saveImageWatermark(doc, element, image, imageDefault);
        root.appendChild(element);
    }
    if (hasAudio) {
        QDomElement element = doc.createElement(kAudioInfo);
        settings->getAudioBgInfo(audioDefault, true);
        saveAudoBg(doc, element, audio, audioDefault);
        root.appendChild(element);
    }
    if (hasText) {
        QDomElement element = doc.createElement(kTextInfo);
        settings->getTextWatermarkInfo(textDefault, true);
        saveTextWatermark(doc, element, text, textDefault);
        root.appendChild(element);
    }
    // The effect element is written whenever a manager exists, even when it has no parameters.
    if (manager) {
        QDomElement element = doc.createElement(kEffectInfo);
        saveEffect(doc, element, manager);
        root.appendChild(element);
    }
    return true;
}

bool QMediaSettingFile::readXml(QDomElement& root)
{
    auto* settings = static_cast<QBaseMediaSettings*>(getUiObject());
    if (!settings)
        return false;
    // Elements are taken in file order and unknown names are ignored, so a file with extra
    // sections still loads.
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
        QDomElement element = node.toElement();
        if (element.isNull())
            continue;
        const QString tag = element.tagName();
        if (tag == kVideoInfo) {
            QImageWatermarkInfo record;
            // Each record starts from the setting's current value before the file's attributes are
            // read into it.
            settings->getImageWatermarkInfo(record, false);
            if (readImageWatermark(element, record))
                settings->setImageWatermarkInfo(record, false);
        } else if (tag == kAudioInfo) {
            QAudioBackgroundInfo record;
            settings->getAudioBgInfo(record, false);
            if (readAudoBg(element, record))
                settings->setAudioBgInfo(record, false);
        } else if (tag == kTextInfo) {
            QTextWatermarkInfo record;
            settings->getTextWatermarkInfo(record, false);
            if (readTextWatermark(element, record)) {
                record.adoptCombinedScale = false;
                settings->setTextWatermarkInfo(record, false);
            }
        } else if (tag == kEffectInfo) {
            // A name mismatch or a missing manager makes readEffect return false, and that result
            // is ignored, so the file still loads.
            readEffect(element, settings->thirdEffectManager());
        }
    }
    // Progress reaches 100 and the read succeeds even when no element was recognised.
    setProgress(100);
    return true;
}

bool QMediaSettingFile::saveImageWatermark(QDomDocument&, QDomElement& element, QImageWatermarkInfo& current,
                                           QImageWatermarkInfo& defaults)
{
    if (element.isNull())
        return false;
    QSettingAttributes::writeRecord(element, QImageWatermarkInfo::fields(), current, defaults, m_saveDefault);
    return true;
}

bool QMediaSettingFile::readImageWatermark(QDomElement& element, QImageWatermarkInfo& record)
{
    if (element.isNull())
        return false;
    // Colours and opacity at or above 0x80000000 were once written signed.
    QSettingAttributes::readRecord(element, QImageWatermarkInfo::fields(), record, {"alpha", "pad_color"});
    return true;
}

bool QMediaSettingFile::saveAudoBg(QDomDocument&, QDomElement& element, QAudioBackgroundInfo& current,
                                   QAudioBackgroundInfo& defaults)
{
    if (element.isNull())
        return false;
    QSettingAttributes::writeRecord(element, QAudioBackgroundInfo::fields(), current, defaults, m_saveDefault);
    // The bands travel whenever there are any: a reader always replaces its lists with the file's.
    if (current.eq_count != 0) {
        // Each list is written with heldEqCount entries, not with eq_count.
        const int held = int(current.heldEqCount());
        element.setAttribute(kEqHz, arrayToString(current.eq_hz.data(), held));
        element.setAttribute(kEqDb, arrayToString(current.eq_db.data(), held));
    }
    return true;
}

bool QMediaSettingFile::readAudoBg(QDomElement& element, QAudioBackgroundInfo& record)
{
    if (element.isNull())
        return false;
    QSettingAttributes::readRecord(element, QAudioBackgroundInfo::fields(), record);
    // A missing attribute reads as an empty string and so gives an empty list.
    record.eq_hz = stringToArray(element.attribute(kEqHz));
    record.eq_db = stringToArray(element.attribute(kEqDb));
    // The count the file states may disagree with its lists: only bands present in both exist.
    const size_t bands = std::min(record.eq_hz.size(), record.eq_db.size());
    // With eq_hz "100,1000,8000" and eq_db "3,-2", only two bands remain: eq_hz becomes 100,1000
    // and eq_count becomes 2. When either list is empty, resetEq is called instead.
    if (bands == 0) {
        record.resetEq();
    } else {
        record.eq_hz.resize(bands);
        record.eq_db.resize(bands);
        record.eq_count = quint32(bands);
    }
    return true;
}

bool QMediaSettingFile::saveTextWatermark(QDomDocument&, QDomElement& element, QTextWatermarkInfo& current,
                                          QTextWatermarkInfo& defaults)
{
    if (element.isNull())
        return false;
    QSettingAttributes::writeRecord(element, QTextWatermarkInfo::fields(), current, defaults, m_saveDefault);
    return true;
}

bool QMediaSettingFile::readTextWatermark(QDomElement& element, QTextWatermarkInfo& record)
{
    if (element.isNull())
        return false;
    QSettingAttributes::readRecord(element, QTextWatermarkInfo::fields(), record);
    return true;
}

bool QMediaSettingFile::saveEffect(QDomDocument&, QDomElement& element, QThirdEffectManager* manager)
{
    if (!manager || element.isNull())
        return false;
    // The name is stored so that readEffect can refuse parameters meant for another effect.
    element.setAttribute(QStringLiteral("effectName"), manager->getEffectName());
    element.setAttribute(QStringLiteral("type"), int(manager->getEffectFlags()));
    QList<MEDIA::paramControl> controls;
    QStringList entries;
    if (manager->paramControlList(controls)) {
        for (const MEDIA::paramControl& control : qAsConst(controls)) {
            MEDIA::valueData value;
            manager->getParamValue(control.id, value);
            // Each entry is name:value, with the value's double at 6 significant digits, so two
            // controls give for example gain:0.5,width:1.25.
            entries << QStringLiteral("%1:%2").arg(QString::fromUtf8(control.name), QString::number(value.value.d, 'g', 6));
        }
    }
    // When there are no entries the attribute is left out, and readEffect then returns true
    // without changing anything.
    if (!entries.isEmpty())
        element.setAttribute(QStringLiteral("effectValue"), entries.join(QLatin1Char(',')));
    return true;
}

bool QMediaSettingFile::readEffect(QDomElement& element, QThirdEffectManager* manager)
{
    if (!manager || element.isNull())
        return false;
    // Parameters of another effect mean nothing to this one.
    if (element.attribute(QStringLiteral("effectName")) != manager->getEffectName())
        return false;
    const QString text = element.attribute(QStringLiteral("effectValue"));
    if (text.isEmpty())
        return true;
    QList<MEDIA::paramControl> controls;
    manager->paramControlList(controls);
    for (const QString& entry : text.split(QLatin1Char(','), Qt::KeepEmptyParts)) {
        // The entry is split at the first colon: "a:b:c" gives the name "a" and the value "b:c",
        // which fails to parse.
        const int colon = entry.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString name = entry.left(colon);
        bool ok = false;
        const double number = entry.mid(colon + 1).toDouble(&ok);
        for (const MEDIA::paramControl& control : qAsConst(controls)) {
            if (name == QString::fromUtf8(control.name)) {
                // Unparsable values become 0, so "gain:abc" sets gain to 0. Names that no control
                // has are skipped, and every control with a matching name is set.
                MEDIA::valueData value = MEDIA::valueData::fromDouble(ok ? number : 0.0);
                manager->setParamValue(control.id, value);
            }
        }
    }
    return true;
}

void QMediaSettingFile::converterSettingToMediaInfo(QBaseMediaSettings* settings, QBaseMediaInfo& value,
                                                    bool withDefaults)
{
    if (!settings)
        return;
    value.mMediaType = settings->mediaType();
    QImageWatermarkInfo image;
    QAudioBackgroundInfo audio;
    QTextWatermarkInfo text;
    // Records are copied only when the settings report them, so value keeps its own for the rest;
    // the defaults follow only when withDefaults is set.
    if (settings->getImageWatermarkInfo(image, false))
        value.setImageWatermarkInfo(image, false);
    if (settings->getAudioBgInfo(audio, false))
        value.setAudioBgInfo(audio, false);
    if (settings->getTextWatermarkInfo(text, false))
        value.setTextWatermarkInfo(text, false);
    if (withDefaults) {
        if (settings->getImageWatermarkInfo(image, true))
            value.setImageWatermarkInfo(image, true);
        if (settings->getAudioBgInfo(audio, true))
            value.setAudioBgInfo(audio, true);
        if (settings->getTextWatermarkInfo(text, true))
            value.setTextWatermarkInfo(text, true);
    }
    if (QThirdEffectManager* manager = settings->thirdEffectManager()) {
        // Parameters are inserted into mThirdEffectParams by control name; entries already there
        // under other names stay.
        value.mThirdEffectName = manager->getEffectName();
        QList<MEDIA::paramControl> controls;
        manager->paramControlList(controls);
        for (const MEDIA::paramControl& control : qAsConst(controls)) {
            // A parameter the engine cannot answer for is kept as a plain 0.
            MEDIA::valueData data;
            if (!manager->getParamValue(control.id, data))
                data = MEDIA::valueData();
            value.mThirdEffectParams.insert(QString::fromUtf8(control.name), data);
        }
    }
}

void QMediaSettingFile::converteMediaInfoToSetting(QBaseMediaSettings* settings, QBaseMediaInfo& value,
                                                   bool withDefaults)
{
    if (!settings)
        return;
    QImageWatermarkInfo image;
    QAudioBackgroundInfo audio;
    QTextWatermarkInfo text;
    // Mirrors converterSettingToMediaInfo: the records that value holds are stored into the
    // settings, and their defaults too when withDefaults is set.
    if (value.getImageWatermarkInfo(image, false))
        settings->setImageWatermarkInfo(image, false);
    if (value.getAudioBgInfo(audio, false))
        settings->setAudioBgInfo(audio, false);
    if (value.getTextWatermarkInfo(text, false))
        settings->setTextWatermarkInfo(text, false);
    if (withDefaults) {
        if (value.getImageWatermarkInfo(image, true))
            settings->setImageWatermarkInfo(image, true);
        if (value.getAudioBgInfo(audio, true))
            settings->setAudioBgInfo(audio, true);
        if (value.getTextWatermarkInfo(text, true))
            settings->setTextWatermarkInfo(text, true);
    }
    // The effect name in value is not compared with the manager's; parameters apply by control
    // name alone.
    if (QThirdEffectManager* manager = settings->thirdEffectManager()) {
        QList<MEDIA::paramControl> controls;
        manager->paramControlList(controls);
        for (const MEDIA::paramControl& control : qAsConst(controls)) {
            // The value's entry, entered as 0 first when the value has none.
            MEDIA::valueData& data = value.mThirdEffectParams[QString::fromUtf8(control.name)];
            // Because the lookup inserts, value gains an entry for every control it lacked.
            manager->setParamValue(control.id, data);
        }
    }
}

QString arrayToString(const double* values, int count)
{
    QString text;
    // A null array, or a count of zero or less, gives an empty string.
    if (!values)
        return text;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        // Six significant digits: {31.25, 1000} gives "31.25,1000", while 12345678 becomes
        // "1.23457e+07" and loses digits.
        text += QString::number(values[i], 'g', 6);
    }
    return text;
}

std::vector<double> stringToArray(QString text)
{
    std::vector<double> values;
    // An empty string gives no values, not a single zero.
    if (text.isEmpty())
        return values;
    const QStringList parts = text.split(QLatin1Char(','), Qt::KeepEmptyParts);
    values.reserve(size_t(parts.size()));
    for (const QString& part : parts) {
        bool ok = false;
        const double v = part.toDouble(&ok);
        // Empty or unparsable parts still take a slot as 0, which keeps positions: "1,,x" gives
        // {1, 0, 0}.
        values.push_back(ok ? v : 0.0);
    }
    return values;
}
