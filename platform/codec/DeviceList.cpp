#include "platform/codec/DeviceList.h"

namespace codrava {

namespace {

std::mutex g_providerMutex;

DeviceList::Provider& provider()
{
    static DeviceList::Provider* p = new DeviceList::Provider([](int) { return std::vector<std::string>(); });
    return *p;
}

} // namespace

DeviceList::DeviceList(int kind) : CodecObject(kKind), m_kind(kind) {}

void DeviceList::setProvider(Provider p)
{
    std::lock_guard<std::mutex> lock(g_providerMutex);
    provider() = p ? std::move(p) : Provider([](int) { return std::vector<std::string>(); });
}

void DeviceList::refresh()
{
    std::vector<std::string> names;
    {
        std::lock_guard<std::mutex> lock(g_providerMutex);
        names = provider()(m_kind);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_names = std::move(names);
}

int DeviceList::count()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_names.size());
}

const char* DeviceList::name(int index)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return index >= 0 && size_t(index) < m_names.size() ? m_names[size_t(index)].c_str() : nullptr;
}

} // namespace codrava
