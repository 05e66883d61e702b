/*
 * Handles the lifetime of a conversion job's data record. Construction starts with every handle
 * and manager null, copying goes member by member, and destruction lets go of everything held.
 * Codec streams and tracks go through the QCodec*Ref assign helpers, and the three overlay
 * managers through a shared reference swap, so copies of one info share the same handles and
 * managers.
 */
#include "media/convert/QBaseConverterInfo.h"

#include "media/codec/QCodecRef.h"
#include "media/convert/QAudioSubMediaManager.h"
#include "media/convert/QImageSubMediaManager.h"
#include "media/convert/QTextSubMediaManager.h"

namespace {

// Swaps the manager held in a field: it takes a reference on the new one, stores it, then releases
// the old one. The field is updated before the release, so a release that deletes the old manager
// never leaves the field pointing at it. Passing nullptr just lets the held manager go.
template <typename Manager>
void replaceManager(Manager*& held, Manager* manager)
{
    // The same manager again: returning here leaves its count unchanged.
    if (held == manager)
        return;
    if (manager)
        manager->addRef();
    Manager* old = held;
    held = manager;
    if (old)
        old->release();
}

} // namespace

QBaseConverterInfo::QBaseConverterInfo()
    : m_lossless(false)
    , m_discSource(false)
    , m_srcStream(nullptr)
    , m_destStream(nullptr)
    , m_copyOnly(false)
    , m_videoTrack(nullptr)
    , m_audioTrack(nullptr)
    , m_extraTrack(nullptr)
    , m_imageWatermarkManager(nullptr)
    , m_textWatermarkManager(nullptr)
    , m_audioBgManager(nullptr)
{
}

// Delegates to the default constructor first so that every handle and manager is null before
// operator= runs, because the assign helpers and setters let go of whatever the field held.
QBaseConverterInfo::QBaseConverterInfo(const QBaseConverterInfo& other)
    : QBaseConverterInfo()
{
    *this = other;
}

QBaseConverterInfo& QBaseConverterInfo::operator=(const QBaseConverterInfo& other)
{
    // Copying onto itself would change nothing, so it is skipped.
    if (this == &other)
        return *this;
    m_srcPath = other.m_srcPath;
    m_destPath = other.m_destPath;
    m_formatName = other.m_formatName;
    m_lossless = other.m_lossless;
    m_discSource = other.m_discSource;
    m_copyOnly = other.m_copyOnly;
    QCodecStreamRef::assign(m_srcStream, other.m_srcStream);
    QCodecStreamRef::assign(m_destStream, other.m_destStream);
    QCodecTrackRef::assign(m_videoTrack, other.m_videoTrack);
    QCodecTrackRef::assign(m_audioTrack, other.m_audioTrack);
    QCodecTrackRef::assign(m_extraTrack, other.m_extraTrack);
    m_videoParam = other.m_videoParam;
    m_audioParam = other.m_audioParam;
    m_cropSettings = other.m_cropSettings;
    m_tagSetting = other.m_tagSetting;
    m_subtitleValue = other.m_subtitleValue;
    m_subtitleSettings = other.m_subtitleSettings;
    m_trimTime = other.m_trimTime;
    m_audioEffect = other.m_audioEffect;
    m_videoEffect = other.m_videoEffect;
    // Managers are shared, not duplicated: both infos then hold a reference to the same manager
    // and its records.
    setImageWatarmarkManager(other.m_imageWatermarkManager);
    setTextWatarmarkManager(other.m_textWatermarkManager);
    setAudioBgManager(other.m_audioBgManager);
    return *this;
}

// Handles go first, then the managers; a manager is deleted only if this info held its last
// reference.
QBaseConverterInfo::~QBaseConverterInfo()
{
    releaseHandles();
    setImageWatarmarkManager(nullptr);
    setTextWatarmarkManager(nullptr);
    setAudioBgManager(nullptr);
}

void QBaseConverterInfo::releaseHandles()
{
    QCodecStreamRef::assign(m_srcStream, nullptr);
    QCodecStreamRef::assign(m_destStream, nullptr);
    QCodecTrackRef::assign(m_videoTrack, nullptr);
    QCodecTrackRef::assign(m_audioTrack, nullptr);
    QCodecTrackRef::assign(m_extraTrack, nullptr);
}

void QBaseConverterInfo::setImageWatarmarkManager(QImageSubMediaManager* manager)
{
    replaceManager(m_imageWatermarkManager, manager);
}

void QBaseConverterInfo::setTextWatarmarkManager(QTextSubMediaManager* manager)
{
    replaceManager(m_textWatermarkManager, manager);
}

void QBaseConverterInfo::setAudioBgManager(QAudioSubMediaManager* manager)
{
    replaceManager(m_audioBgManager, manager);
}

QImageSubMediaManager* QBaseConverterInfo::imageWatarmarkManager()
{
    return m_imageWatermarkManager;
}

QTextSubMediaManager* QBaseConverterInfo::textWatarmarkManager()
{
    return m_textWatermarkManager;
}

QAudioSubMediaManager* QBaseConverterInfo::audioBgManager()
{
    return m_audioBgManager;
}
