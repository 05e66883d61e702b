#include "playback/cutter/ToolTipMediaStringCallback.h"

#include "capture/utils/QACUtils.h"
#include "timeline/model/QMediaBlockChunk.h"

#include <QCoreApplication>

QString ToolTipMediaStringCallback(QMediaBlockChunk* block)
{
    if (!block)
        return QString();
    const auto tr = [](const char* text) { return QCoreApplication::translate("QXBTimeLineWgt", text); };
    return tr("Name:") + QString::fromStdString(block->getBlockName()) + QLatin1Char('\n') + tr("Start Time:")
        + QACUtils::timeToString(quint64(qMax<qint64>(0, block->getPlayTrimStartTime())), 2) + QLatin1Char('\n')
        + tr("Duration:") + QACUtils::timeToString(quint64(qMax<qint64>(0, block->getPlayTrimDuration())), 2);
}
