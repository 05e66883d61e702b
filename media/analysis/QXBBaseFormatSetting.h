#pragma once

class QXBFormatInfo;

// Holds the one current format record, made on first use and owned.
class QXBBaseFormatSetting
{
public:
    QXBBaseFormatSetting();
    QXBBaseFormatSetting(const QXBBaseFormatSetting&) = delete;
    QXBBaseFormatSetting& operator=(const QXBBaseFormatSetting&) = delete;
    virtual ~QXBBaseFormatSetting();

    // Copies the held record into `info`; false when there is none.
    virtual bool getForamtInfo(QXBFormatInfo& info);
    // Copies `info` into the held record; false when there is none.
    virtual bool setForamtInfo(const QXBFormatInfo& info);
    virtual QXBFormatInfo* formatInfo();

private:
    QXBFormatInfo* m_formatInfo;
};
