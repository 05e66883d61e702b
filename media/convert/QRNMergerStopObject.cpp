#include "media/convert/QRNMergerStopObject.h"

#include "foundation/platform/QUiCommonInterface.h"
#include "platform/codec/Codrava.h"

QRNMergerStopObject::QRNMergerStopObject(QObject* parent)
    : QRNBaseStopThread(parent)
{
}

void QRNMergerStopObject::run()
{
    if (m_stopHandle)
        Merger_Stop(static_cast<CodecMerger>(m_stopHandle));
    else
        QUiCommonInterface::Sleep(100000);
    emit emitStopFinished();
}
