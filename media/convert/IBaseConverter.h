#pragma once

class QBaseConvertController;

// What the export asks of anything that runs conversion jobs.
class IBaseConverter
{
public:
    virtual bool startConvert(QBaseConvertController* controller) = 0;
    virtual bool stopConvert(bool wait) = 0;
    virtual bool pauseConvert() = 0;
    virtual bool continueConvert() = 0;
    virtual ~IBaseConverter();
};
