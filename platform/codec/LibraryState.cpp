/*
 * Keeps process-wide library settings in file-scope globals. The interrupt flag is atomic and
 * never takes the lock. The work directory and the integer parameter list share one mutex, so a
 * reader always gets a whole copy.
 */
#include "platform/codec/LibraryState.h"

#include <atomic>
#include <mutex>

namespace codrava {

namespace {
std::atomic<bool> g_interrupt{false};
std::mutex g_mutex;
std::string g_workDirectory;
std::vector<int> g_globalParams;
} // namespace

void LibraryState::setInterrupt(bool on) { g_interrupt.store(on); }

bool LibraryState::interrupted() { return g_interrupt.load(); }

void LibraryState::setWorkDirectory(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_workDirectory = folder;
}

std::string LibraryState::workDirectory()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_workDirectory;
}

void LibraryState::setGlobalParams(const std::vector<int>& values)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_globalParams = values;
}

} // namespace codrava
