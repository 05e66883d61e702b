// Process-wide settings of the library.
#pragma once

#include <string>
#include <vector>

namespace codrava {

// Every member is static and reaches process-wide state, so calls from any thread see the same
// settings.
class LibraryState {
public:
    static void setInterrupt(bool on);
    static bool interrupted();

    static void setWorkDirectory(const std::string& folder);
    static std::string workDirectory();

    static void setGlobalParams(const std::vector<int>& values);
};

} // namespace codrava
