#pragma once

#include <QString>

class QMediaBlockChunk;

// The tool tip of a cutter block: its name, left trim and duration, one per line.
QString ToolTipMediaStringCallback(QMediaBlockChunk* block);
