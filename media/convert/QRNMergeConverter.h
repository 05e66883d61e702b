#pragma once

#include "media/convert/QRNConverter.h"

// Writes several clips into one output through a codec-library merger: startConvert
// opens the output from the first job, each addMergerTask appends one clip and runs the
// worker until it is written (5, progress, 10000, then 4), finishMerger completes the file.
class QRNMergeConverter : public QRNConverter
{
    Q_OBJECT

public:
    explicit QRNMergeConverter(QObject* parent = nullptr);
    ~QRNMergeConverter() override;

    QRNBaseStopThread* creageStopThread() override;

public slots:
    bool startConvert(QBaseConvertController* controller) override;
    virtual bool addMergerTask(QBaseConvertController* controller);
    bool stopConvert(bool wait) override;
    bool stopConvert();
    bool pauseConvert() override;
    bool continueConvert() override;
    // False when the file could not be completed (errorText says why).
    virtual bool finishMerger();
    void convertFinished() override;

protected:
    void run() override;

    CodecMerger m_merger;
};
