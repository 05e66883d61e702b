#include "media/convert/QRNMergerStopObject.h"

#include "foundation/platform/QUiCommonInterface.h"
#include "platform/codec/Codrava.h"

QRNMergerStopObject::QRNMergerStopObject(QObject* parent)
    : QRNBaseStopThread(parent)
{
}

// Waits here, not only in the base: a thread started just before the destruction
// must still find this run().
QRNMergerStopObject::~QRNMergerStopObject()
{
    stopExecute();
}

void QRNMergerStopObject::run()
{
    if (m_stopHandle)
        Merger_Stop(static_cast<CodecMerger>(m_stopHandle));
    else
        QUiCommonInterface::Sleep(100000);
    emit emitStopFinished();
}
