/*
 * Creates, keeps and drives one settings object per timeline block. addMediaSettings builds
 * settings from the block's QBaseMediaInfo variant through the creator, then stores them both in
 * m_settings and on the block. The blockChunk* methods look a block up and forward layer init and
 * refresh calls. copyData writes the settings' records into a copy of the block's value, and
 * settings go back to the creator on removal, releaseAll and destruction. The delegate owns its
 * creator unless one is handed in, and it deletes itself when release brings its count to zero.
 */
#include "playback/media/QTrackMediaDelegate.h"

#include "playback/values/QBaseMediaInfo.h"
#include "playback/effects/QBaseMediaSettings.h"
#include "playback/media/QMediaSettingCreator.h"
#include "timeline/model/QMediaBlockChunk.h"

#include <QDebug>

QTrackMediaDelegate::QTrackMediaDelegate(QObject* parent)
    : QObject(parent)
    , m_creator(new QMediaSettingCreator)
{
}

QTrackMediaDelegate::~QTrackMediaDelegate()
{
    releaseAll();
    // An external creator belongs to its caller; only the one made in the constructor is deleted
    // here.
    if (!externalCreator)
        delete m_creator;
}

void QTrackMediaDelegate::release()
{
    // The object may delete itself, so no member may be touched after release returns.
    if (--m_refCount == 0)
        delete this;
}

void QTrackMediaDelegate::setSettingCreator(QMediaSettingCreator* creator)
{
    // Setting the same creator again keeps ownership unchanged.
    if (creator == m_creator)
        return;
    // The constructor's creator is deleted once. From then on every creator counts as external,
    // and a null one makes create and delete do nothing.
    if (!externalCreator) {
        delete m_creator;
        externalCreator = true;
    }
    m_creator = creator;
}

bool QTrackMediaDelegate::blockValue(QMediaBlockChunk* block, QBaseMediaInfo& value)
{
    if (!block)
        return false;
    const QVariant variant = block->getVariant();
    // A block whose variant holds another type yields false and leaves value untouched.
    if (variant.userType() != qMetaTypeId<QBaseMediaInfo>())
        return false;
    value = variant.value<QBaseMediaInfo>();
    return true;
}

void QTrackMediaDelegate::initMediaSettings(QBaseMediaInfo* value, QBaseMediaSettings* settings)
{
    if (!value || !settings)
        return;
    settings->initSettings(*value);
    settings->initThirdEffect(*value);
}

QBaseMediaSettings* QTrackMediaDelegate::createMediaSettings(QMediaBlockChunk* block)
{
    QBaseMediaInfo value;
    if (!m_creator || !blockValue(block, value))
        return nullptr;
    // The value's media type picks the settings class. A null result from the creator fails the
    // whole call.
    QBaseMediaSettings* settings = m_creator->mediaSettingsCreate(value.mMediaType);
    if (!settings)
        return nullptr;
    // The agile object is set before initialisation so that initSettings can already use it.
    settings->setAgileSettingObject(m_agile);
    initMediaSettings(&value, settings);
    return settings;
}

void QTrackMediaDelegate::deleteMediaSettings(QBaseMediaSettings* settings)
{
    if (m_creator)
        m_creator->mediaSettingsRelease(settings);
}

bool QTrackMediaDelegate::addMediaSettings(QMediaBlockChunk* block)
{
    QBaseMediaSettings* settings = createMediaSettings(block);
    if (!settings)
        return false;
    // The block and the map point at the same object, and removeMediaSettings clears both.
    block->setMediaSettingData(settings);
    settings->setMediaChunk(block);
    auto it = m_settings.find(block);
    if (it != m_settings.end()) {
        // The block points at the new object now: the one it replaces would only leak.
        deleteMediaSettings(it->second);
        it->second = settings;
    } else {
        m_settings.emplace(block, settings);
    }
    return true;
}

bool QTrackMediaDelegate::removeMediaSettings(QMediaBlockChunk* block)
{
    auto it = m_settings.find(block);
    if (it == m_settings.end())
        return false;
    // The block is cleared before the settings are released, so it never points at a released
    // object.
    block->setMediaSettingData(nullptr);
    deleteMediaSettings(it->second);
    m_settings.erase(it);
    return true;
}

QBaseMediaSettings* QTrackMediaDelegate::findSettingsForChunk(QMediaBlockChunk* block) const
{
    auto it = m_settings.find(block);
    return it != m_settings.end() ? it->second : nullptr;
}

bool QTrackMediaDelegate::blockChunkWaterInit(QMediaBlockChunk* block, void* layer)
{
    QBaseMediaSettings* settings = findSettingsForChunk(block);
    // A block without settings counts as initialised, yet its refresh below returns false.
    return settings ? settings->waterMarkInit(layer) : true;
}

bool QTrackMediaDelegate::blockChunkWaterRefresh(QMediaBlockChunk* block, void* layer)
{
    QBaseMediaSettings* settings = findSettingsForChunk(block);
    return settings && settings->waterMarkRefresh(layer);
}

bool QTrackMediaDelegate::blockChunkAudioBgInit(QMediaBlockChunk* block, void* layer)
{
    QBaseMediaSettings* settings = findSettingsForChunk(block);
    return settings ? settings->audioBgInit(layer) : true;
}

bool QTrackMediaDelegate::blockChunkAudioBgRefresh(QMediaBlockChunk* block, void* layer)
{
    QBaseMediaSettings* settings = findSettingsForChunk(block);
    return settings && settings->audioBgRefresh(layer);
}

bool QTrackMediaDelegate::blockChunkAudioBgVolumeRefresh(QMediaBlockChunk* block, void* layer)
{
    QBaseMediaSettings* settings = findSettingsForChunk(block);
    return settings && settings->refreshAudioMultiVolume(layer);
}

bool QTrackMediaDelegate::blockChunkTimeRefresh(QMediaBlockChunk* block, void* layer)
{
    // A time refresh always reports success, with or without settings.
    if (QBaseMediaSettings* settings = findSettingsForChunk(block))
        settings->refreshMediaTime(layer);
    return true;
}

bool QTrackMediaDelegate::blockChunkMainFilePlayInit(QMediaBlockChunk* block, void* layer)
{
    QBaseMediaSettings* settings = findSettingsForChunk(block);
    return settings && settings->mainFilePlayInit(layer);
}

bool QTrackMediaDelegate::blockChunkMainFilePlayRefresh(QMediaBlockChunk* block, void* layer)
{
    QBaseMediaSettings* settings = findSettingsForChunk(block);
    return settings && settings->mainFilePlayRefresh(layer);
}

bool QTrackMediaDelegate::copyData(QMediaBlockChunk* block, QVariant& data, bool audioOnly)
{
    QBaseMediaSettings* settings = findSettingsForChunk(block);
    QBaseMediaInfo value;
    if (!settings || !blockValue(block, value))
        return false;
    // audioOnly copies only the current audio record. Otherwise the current and default records of
    // each kind are copied, and kinds the settings lack keep the value's own.
    if (audioOnly) {
        if (QAudioBackgroundInfo* audio = settings->audioBackgroundInfo(false))
            value.setAudioBgInfo(*audio, false);
    } else {
        for (bool isDefault : {false, true}) {
            if (QImageWatermarkInfo* image = settings->imageWatermarkInfo(isDefault))
                value.setImageWatermarkInfo(*image, isDefault);
            if (QAudioBackgroundInfo* audio = settings->audioBackgroundInfo(isDefault))
                value.setAudioBgInfo(*audio, isDefault);
            if (QTextWatermarkInfo* text = settings->textWatermarkInfo(isDefault))
                value.setTextWatermarkInfo(*text, isDefault);
        }
    }
    // The block's variant is not changed; the caller receives the updated copy.
    data = QVariant::fromValue(value);
    return true;
}

bool QTrackMediaDelegate::copySettingsData(QMediaBlockChunk* block, QVariant& data)
{
    return copyData(block, data, false);
}

bool QTrackMediaDelegate::copySettingsAudioData(QMediaBlockChunk* block, QVariant& data)
{
    return copyData(block, data, true);
}

bool QTrackMediaDelegate::refreshSettingsSourceData(QMediaBlockChunk* block)
{
    QBaseMediaInfo value;
    if (!blockValue(block, value))
        return false;
    QBaseMediaSettings* settings = findSettingsForChunk(block);
    // A valid value with no settings is logged, while an invalid value fails silently.
    if (!settings) {
        qWarning() << "QTrackMediaDelegate::refreshSettingsSourceData: Cannot find media";
        return false;
    }
    settings->refreshMediaSource(value);
    return true;
}

void QTrackMediaDelegate::releaseAll()
{
    // Each stored settings object goes back to the creator before the map is emptied.
    for (auto& entry : m_settings)
        deleteMediaSettings(entry.second);
    m_settings.clear();
}

void QTrackMediaDelegate::recreateRefresh()
{
    // Recreating only releases; new settings exist once addMediaSettings runs for each block
    // again.
    releaseAll();
}
