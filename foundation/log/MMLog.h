#pragma once

#include <string>

// The log interface every subsystem calls: one line per call into the log file,
// each opened by the local time to the millisecond. Off until enabled.
void MMLogEnable(int enable);
bool MMLogInit(const char* folder, const char* name);
void MMLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Header and text verbatim, without a line feed; to standard error while no file is open.
void MMLog(const std::string& text);
bool MMLogClose();
