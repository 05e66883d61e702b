#include "media/convert/QRNConvertStopObject.h"

#include "foundation/platform/QUiCommonInterface.h"
#include "platform/codec/Codrava.h"

QRNConvertStopObject::QRNConvertStopObject(QObject* parent)
    : QRNBaseStopThread(parent)
{
}

void QRNConvertStopObject::run()
{
    if (m_stopHandle)
        Converter_Stop(static_cast<CodecConverter>(m_stopHandle));
    else
        QUiCommonInterface::Sleep(100000);
    emit emitStopFinished();
}
