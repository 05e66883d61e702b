#include "playback/cutter/ToolTipMediaStringCallback.h"

#include "capture/utils/QACUtils.h"
#include "timeline/model/QMediaBlockChunk.h"

#include <QCoreApplication>

QString ToolTipMediaStringCallback(QMediaBlockChunk* block)
{
    if (!block)
        return QString();
    const auto tr = [](const char* text) { return QCoreApplication::translate("QXBTimeLineWgt", text); };
    // A fragment's place on the timeline is its place in the recording: that is its start.
    return tr("Name:") + QString::fromStdString(block->getBlockName()) + QLatin1Char('\n') + tr("Start Time:")
        + QACUtils::timeToString(quint64(qMax<qint64>(0, block->getBlockStartTime())), 2) + QLatin1Char('\n')
        + tr("Duration:") + QACUtils::timeToString(quint64(qMax<qint64>(0, block->getPlayTrimDuration())), 2);
}
