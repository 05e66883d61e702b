// Shared state of the recording double (used by the generated calls).
#pragma once

#include "CodravaDouble.h"

#include <initializer_list>

namespace codrava_double::detail {

struct Answer {
    bool scripted = false;
    int64_t value = 0;
    const char* text = nullptr;
};

Answer record(const char* name, std::initializer_list<std::string> args);
std::string quoted(const char* s);
std::string pointer(const void* p);
std::string number(double v);
intptr_t makeHandle(const std::string& kind);
// The out-argument values scripted for the next call to `name`, if any.
bool takeOutputs(const char* name, std::vector<double>& values);

} // namespace codrava_double::detail
