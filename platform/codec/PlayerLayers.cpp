#include "platform/codec/PlayerLayers.h"

#include <algorithm>

namespace codrava {

PlayerLayers::Values* PlayerLayers::State::target(Group g)
{
    std::vector<Layer>& layers = group(g);
    const int i = selected(g);
    if (i < 0 || i >= int(layers.size()))
        return nullptr;
    Layer& layer = layers[size_t(i)];
    return g == Group::Watermark && effectArea > 0 ? &layer.areas[effectArea] : &layer.values;
}

void PlayerLayers::begin()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_brackets;
}

bool PlayerLayers::end()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_brackets == 0)
        return false;
    if (--m_brackets > 0)
        return false;
    m_applied = m_pending;
    return true;
}

PlayerLayers::State PlayerLayers::applied() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_applied;
}

void PlayerLayers::setCount(State& state, Group group, int count)
{
    std::vector<Layer>& layers = state.group(group);
    count = std::max(0, count);
    while (int(layers.size()) > count) {
        auto detached = std::find_if(layers.begin(), layers.end(), [](const Layer& l) { return l.detached; });
        layers.erase(detached != layers.end() ? detached : layers.end() - 1);
    }
    while (int(layers.size()) < count) {
        Layer layer;
        auto* handle = new Handle;
        CodecObject::publish(handle);
        layer.handle = Ref<Handle>(handle); // the publication's reference
        layers.push_back(std::move(layer));
    }
    if (state.selected(group) >= count)
        state.selected(group) = -1;
}

PlayerLayers::Handle* PlayerLayers::layerAt(State& state, Group group, int index)
{
    std::vector<Layer>& layers = state.group(group);
    return index >= 0 && index < int(layers.size()) ? layers[size_t(index)].handle.get() : nullptr;
}

bool PlayerLayers::select(State& state, Group group, const void* handle)
{
    std::vector<Layer>& layers = state.group(group);
    for (size_t i = 0; i < layers.size(); ++i) {
        if (layers[i].handle->handle() == handle) {
            state.selected(group) = int(i);
            state.effectArea = 0;
            return true;
        }
    }
    return false;
}

void PlayerLayers::link(State& state, Group group, const void* layer, const void* after)
{
    for (Layer& l : state.group(group))
        if (l.handle->handle() == layer)
            l.detached = after == nullptr;
}

} // namespace codrava
