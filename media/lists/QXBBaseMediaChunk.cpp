/*
 * Backs every field of a media row with a media setting owned by the row, created on first use and
 * freed with it. Getters copy out of the setting into default records, and the title is read from
 * and written to the program name of the source information.
 */
#include "media/lists/QXBBaseMediaChunk.h"

#include "media/setting/QBaseVEMediaSetting.h"

QXBBaseMediaChunk::QXBBaseMediaChunk()
    : QXBBaseChunk(false)
{
}

QXBBaseMediaChunk::~QXBBaseMediaChunk()
{
    delete m_mediaSetting;
}

QBaseVEMediaSetting* QXBBaseMediaChunk::mediaSetting()
{
    if (!m_mediaSetting)
        m_mediaSetting = new QBaseVEMediaSetting;
    return m_mediaSetting;
}

void QXBBaseMediaChunk::setVideoMediaInfo(const QBaseVEMediaInfo& info)
{
    mediaSetting()->setVideoMediaInfo(info, false);
}

void QXBBaseMediaChunk::setDefaultVideoMediaInfo(const QBaseVEMediaInfo& info)
{
    // Differs from setVideoMediaInfo only by passing true.
    mediaSetting()->setVideoMediaInfo(info, true);
}

QBaseVEMediaInfo QXBBaseMediaChunk::getVideoMediaInfo()
{
    QBaseVEMediaInfo info;
    mediaSetting()->getVideoMediaInfo(info, false);
    return info;
}

void QXBBaseMediaChunk::setSrcVideoInfo(const QXBSrcVideoInfo& info)
{
    mediaSetting()->setSourceVideoFormat(info);
}

QXBSrcVideoInfo QXBBaseMediaChunk::getSrcVideoInfo()
{
    QXBSrcVideoInfo info;
    QXBSrcVideoInfo source;
    // The lookup fills a separate record, which is copied only when the lookup succeeds.
    if (mediaSetting()->getSourceVideoFormat(source))
        info = source;
    return info;
}

void QXBBaseMediaChunk::setOutputVideoFormat(const QXBFormatInfo& format)
{
    mediaSetting()->setOutputVideoFormat(format);
}

QXBFormatInfo QXBBaseMediaChunk::getOutputVideoFormat()
{
    QXBFormatInfo info;
    QXBFormatInfo output;
    if (mediaSetting()->getOutputVideoFormat(output))
        info = output;
    return info;
}

void QXBBaseMediaChunk::SetTitle(std::string title)
{
    // A row without source information gets one that holds only the name.
    QXBSrcVideoInfo source;
    mediaSetting()->getSourceVideoFormat(source);
    source.m_programName = QString::fromStdString(title);
    mediaSetting()->setSourceVideoFormat(source);
}

std::string QXBBaseMediaChunk::GetTitle()
{
    QXBSrcVideoInfo source;
    // Empty while the setting has no source information.
    if (!mediaSetting()->getSourceVideoFormat(source))
        return std::string();
    return source.m_programName.toStdString();
}
