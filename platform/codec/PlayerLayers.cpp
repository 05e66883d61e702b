/*
 * Keeps a player's layer settings in two State copies guarded by m_mutex. Setters run through edit
 * on m_pending, and begin/end brackets delay copying pending to applied until the outermost end;
 * the applied getters copy under the same lock. The static helpers work on whichever State they
 * are given: setCount creates and drops layers with published Handle objects, select picks the
 * layer the next setter addresses, link and linkBlock rearrange the per-group chain of handle
 * addresses, and drawingOrder turns layers plus chain into indexes. Each Handle points back to its
 * player through m_owner, which one library-wide lock guards and the destructor clears.
 */
#include "platform/codec/PlayerLayers.h"

#include <algorithm>

namespace codrava {

namespace {

std::mutex& ownerLock()
{
    // One lock shared by every PlayerLayers and Handle, so a destructor clearing m_owner never
    // overlaps an owner() call reading it.
    static std::mutex m;
    return m;
}

void unchain(std::vector<const void*>& chain, const void* layer)
{
    // The erase-remove idiom drops every occurrence of the layer; an absent one leaves the chain
    // unchanged.
    chain.erase(std::remove(chain.begin(), chain.end(), layer), chain.end());
}

} // namespace

Ref<CodecObject> PlayerLayers::Handle::owner() const
{
    std::lock_guard<std::mutex> lock(ownerLock());
    // The test and the retain happen under the lock that the destructor also takes, so the owner
    // cannot be cleared between them.
    return m_owner && m_owner->retainIfAlive() ? Ref<CodecObject>(m_owner) : Ref<CodecObject>();
}

PlayerLayers::PlayerLayers(CodecObject* owner)
{
    m_pending.owner = owner;
    // Both copies start with the same owner; setCount reads it from whichever state it edits.
    m_applied.owner = owner;
}

PlayerLayers::~PlayerLayers()
{
    std::lock_guard<std::mutex> lock(ownerLock());
    // Handles are reference counted and may outlive this object; clearing their owner in both
    // copies makes owner() return null afterwards.
    for (State* s : {&m_pending, &m_applied})
        for (Group g : {Group::Watermark, Group::Audio})
            for (Layer& l : s->group(g))
                if (l.handle)
                    l.handle->m_owner = nullptr;
}

PlayerLayers::Values* PlayerLayers::State::target(Group g)
{
    std::vector<Layer>& layers = group(g);
    const int i = selected(g);
    if (i < 0 || i >= int(layers.size()))
        return nullptr;
    Layer& layer = layers[size_t(i)];
    // A positive effectArea addresses an area of the selected watermark, and the map's operator[]
    // creates it on first use; audio layers always use their own values.
    return g == Group::Watermark && effectArea > 0 ? &layer.areas[effectArea] : &layer.values;
}

void PlayerLayers::begin()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Brackets nest; only the matching outermost end applies the changes.
    ++m_brackets;
}

bool PlayerLayers::end()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An end without a begin is ignored.
    if (m_brackets == 0)
        return false;
    if (--m_brackets > 0)
        return false;
    // The whole state is copied at once, so a reader never sees half an update.
    m_applied = m_pending;
    return true;
}

PlayerLayers::State PlayerLayers::applied() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Returned by value, so the caller keeps a snapshot after the lock is released.
    return m_applied;
}

bool PlayerLayers::appliedMainNumbers(const char* setter, std::vector<double>& out) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_applied.main.numbers.find(setter);
    if (found == m_applied.main.numbers.end())
        return false;
    out = found->second;
    return true;
}

PlayerLayers::Values PlayerLayers::appliedSubtitle() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_applied.subtitle;
}

std::map<std::string, std::vector<double>> PlayerLayers::appliedMain() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_applied.main.numbers;
}

void PlayerLayers::setCount(State& state, Group group, int count)
{
    std::vector<Layer>& layers = state.group(group);
    count = std::max(0, count);
    // Shrinking removes the first detached layer if there is one, otherwise the last. Example:
    // with three layers, the second detached and count 1, the second goes first, then the third.
    while (int(layers.size()) > count) {
        auto detached = std::find_if(layers.begin(), layers.end(), [](const Layer& l) { return l.detached; });
        auto gone = detached != layers.end() ? detached : layers.end() - 1;
        // The removed handle leaves the chain and every block link to it is cleared, so no stored
        // address names it any more.
        unchain(state.chain(group), gone->handle->handle());
        for (Layer& l : layers)
            if (l.block == gone->handle->handle())
                l.block = nullptr;
        layers.erase(gone);
    }
    while (int(layers.size()) < count) {
        Layer layer;
        auto* handle = new Handle;
        {
            // owner() reads m_owner under this lock, so the lock is needed even on a fresh handle.
            std::lock_guard<std::mutex> lock(ownerLock());
            handle->m_owner = state.owner;
        }
        CodecObject::publish(handle);
        layer.handle = Ref<Handle>(handle); // the publication's reference
        layers.push_back(std::move(layer));
    }
    // A selection past the new end is cleared.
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
            // Selecting a layer goes back to addressing the layer itself, not one of its areas.
            state.effectArea = 0;
            return true;
        }
    }
    return false;
}

void PlayerLayers::link(State& state, Group group, const void* layer, const void* after)
{
    std::vector<Layer>& layers = state.group(group);
    auto named = [&](const void* h) {
        return std::find_if(layers.begin(), layers.end(), [&](const Layer& l) { return l.handle->handle() == h; });
    };
    auto it = named(layer);
    // An unknown layer, or a layer linked after itself, changes nothing.
    if (it == layers.end() || layer == after)
        return;
    std::vector<const void*>& chain = state.chain(group);
    unchain(chain, layer);
    it->block = nullptr;
    // A null after takes the layer out of the chain and marks it detached, so drawingOrder leaves
    // it out; linking it again clears the mark.
    it->detached = after == nullptr;
    if (!after)
        return;
    // With an unknown reference the layer stays unlinked but not detached, so it is drawn among
    // the never-linked layers.
    if (named(after) == layers.end())
        return;
    auto at = std::find(chain.begin(), chain.end(), after);
    if (at == chain.end()) {
        // A reference not linked yet (the chain's front end) starts the chain.
        chain.push_back(after);
        at = chain.end() - 1;
    }
    // Example: with chain [A, B], linking C after A gives [A, C, B].
    chain.insert(at + 1, layer);
}

void PlayerLayers::linkBlock(State& state, Group group, const void* layer, const void* reference)
{
    // link places the layer and clears its old block; the layer is then moved past earlier blocks
    // of the same reference. Example: with chain [R, X1] and X1 a block of R, linking X2 gives [R,
    // X2, X1], then [R, X1, X2].
    link(state, group, layer, reference);
    if (!reference)
        return;
    std::vector<Layer>& layers = state.group(group);
    std::vector<const void*>& chain = state.chain(group);
    auto blockOf = [&](const void* h) {
        auto l = std::find_if(layers.begin(), layers.end(), [&](const Layer& x) { return x.handle->handle() == h; });
        return l != layers.end() ? l->block : nullptr;
    };
    auto it = std::find(chain.begin(), chain.end(), layer);
    // Not in the chain means link returned early because the reference is unknown; otherwise the
    // reference is in the chain and the find below succeeds.
    if (it == chain.end())
        return;
    chain.erase(it);
    auto at = std::find(chain.begin(), chain.end(), reference) + 1;
    while (at != chain.end() && blockOf(*at) == reference)
        ++at;
    chain.insert(at, layer);
    for (Layer& l : layers)
        if (l.handle->handle() == layer)
            l.block = reference;
}

std::vector<size_t> PlayerLayers::drawingOrder(const State& state, Group group)
{
    const std::vector<Layer>& layers = state.group(group);
    const std::vector<const void*>& chain = state.chain(group);
    std::vector<size_t> order;
    // Layers never linked and not detached come first, in vector order, and so are drawn furthest
    // back.
    for (size_t i = 0; i < layers.size(); ++i)
        if (!layers[i].detached && std::find(chain.begin(), chain.end(), layers[i].handle->handle()) == chain.end())
            order.push_back(i);
    // The chain follows in its own order; addresses with no live layer yield nothing.
    for (const void* h : chain)
        for (size_t i = 0; i < layers.size(); ++i)
            if (layers[i].handle->handle() == h && !layers[i].detached)
                order.push_back(i);
    return order;
}

} // namespace codrava
