#pragma once

#include "media/records/QVEMediaSettingObserver.h"

#include <QString>

// The watermark part of a media setting's current record, edited through its
// subject. A change has every observer push the setting to its player first, then
// tells the other observers.
class QVEWatermarkControl : public QVEMediaSettingObserver
{
public:
    // The subject, if given, is kept; attaching the control sets it too.
    explicit QVEWatermarkControl(QVEMediaSettingSubject* subject = nullptr);
    ~QVEWatermarkControl() override;

    void updatedWatermarkInfoUi() override;
    void resetDefault() override;
    // The picture watermark's file.
    virtual void setWKImageFile(QString path);
    // The painted picture's file; every observer, this one included, refreshes its view.
    virtual void setWKDataImageFile(QString path);
    virtual void setWatermarkInfo(QVEWatermarkInfo& info);
    virtual QVEWatermarkInfo getWatermarkInfo();

private:
    // Whether the text box must be measured again after `next` replaces `current`.
    static bool textBoxChanged(const QVETextWatermarkInfo& current, const QVETextWatermarkInfo& next);
};
