#pragma once

#include "media/analysis/QXBFormatInfo.h"
#include "media/analysis/QXBSrcVideoInfo.h"
#include "media/lists/QXBBaseChunk.h"
#include "media/records/QBaseVEMediaInfo.h"

class QBaseVEMediaSetting;

// A media list row that owns the media setting of its media. Its title is the program
// name of the setting's source information, not the base row's title.
class QXBBaseMediaChunk : public QXBBaseChunk
{
public:
    QXBBaseMediaChunk();
    ~QXBBaseMediaChunk() override;

    virtual void setVideoMediaInfo(const QBaseVEMediaInfo& info);
    virtual void setDefaultVideoMediaInfo(const QBaseVEMediaInfo& info);
    virtual QBaseVEMediaInfo getVideoMediaInfo();
    virtual void setSrcVideoInfo(const QXBSrcVideoInfo& info);
    // A default record while the setting has no source information.
    virtual QXBSrcVideoInfo getSrcVideoInfo();
    virtual void setOutputVideoFormat(const QXBFormatInfo& format);
    // A default record while the setting has no output format.
    virtual QXBFormatInfo getOutputVideoFormat();
    // Created on first use and never null. Every operation of the row reaches the
    // setting through this call, so a subclass that supplies its own supplies it for all.
    virtual QBaseVEMediaSetting* mediaSetting();

    void SetTitle(std::string title) override;
    std::string GetTitle() override;

protected:
    QBaseVEMediaSetting* m_mediaSetting = nullptr;
};
