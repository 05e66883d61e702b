#include "media/convert/QRNConvertStopObject.h"

#include "foundation/platform/QUiCommonInterface.h"
#include "platform/codec/Codrava.h"

QRNConvertStopObject::QRNConvertStopObject(QObject* parent)
    : QRNBaseStopThread(parent)
{
}

// Waits here, not only in the base: a thread started just before the destruction
// must still find this run().
QRNConvertStopObject::~QRNConvertStopObject()
{
    stopExecute();
}

void QRNConvertStopObject::run()
{
    if (m_stopHandle)
        Converter_Stop(static_cast<CodecConverter>(m_stopHandle));
    else
        QUiCommonInterface::Sleep(100000);
    emit emitStopFinished();
}
