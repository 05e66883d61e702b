/*
 * Keeps one output's settings and the values its setters record, all behind one mutex. Every
 * reader returns a copy, so a converter sees a fixed snapshot while setters go on editing. Values
 * outside the item lists go into one Stored record. Item values go into the item that selectItem
 * chose in that list's vector, whose size is set by setItemCount. An item setter whose selected
 * index is out of range drops its value without error, so setting the count and selecting an item
 * must come before the item's values are stored.
 */
#include "platform/codec/OutputParams.h"

namespace codrava {

OutputParams::OutputParams() : CodecObject(kKind) {}

OutputParams::Settings OutputParams::settings() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_settings;
}

void OutputParams::store(const std::string& name, std::vector<double> values)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Replaces the whole vector under that name; a second call with the same name leaves no trace
    // of the first.
    m_stored.numbers[name] = std::move(values);
}

void OutputParams::storeText(const std::string& name, const char* text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A null text removes the name, so a later stored() no longer has it, unlike an empty string,
    // which is kept.
    if (text)
        m_stored.texts[name] = text;
    else
        m_stored.texts.erase(name);
}

void OutputParams::storeObject(const std::string& name, const Ref<CodecObject>& object)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stored.objects[name] = object;
}

void OutputParams::storeBytes(const std::string& name, const void* data, int size)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto* b = static_cast<const uint8_t*>(data);
    // The stored vector is empty, not absent, when data is null or size is zero or negative: a
    // size of -1 still creates the key, with no bytes.
    m_stored.bytes[name].assign(b, b + (b && size > 0 ? size : 0));
}

// Called only with m_mutex already held. It gives null when the selected index is negative or at
// or past the item count, which makes every item setter a no-op; selecting 3 in a list of 2 items
// stores nothing.
OutputParams::Stored* OutputParams::selected(List list)
{
    auto& items = m_items[int(list)];
    const int i = m_selected[int(list)];
    return i >= 0 && size_t(i) < items.size() ? &items[size_t(i)] : nullptr;
}

// A zero or negative count empties the list. A smaller count drops the items at the end, and a
// larger one appends empty items.
void OutputParams::setItemCount(List list, int count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Items already configured are kept when the same count is set again.
    m_items[int(list)].resize(size_t(count > 0 ? count : 0));
}

void OutputParams::selectItem(List list, int index)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The index is not checked here: a later setItemCount can bring it into range, and each store
    // checks it again through selected().
    m_selected[int(list)] = index;
    // A new picture item starts with its own values addressed, not the effect area chosen for the
    // previous item.
    if (list == List::Watermark)
        m_area = 0;
}

void OutputParams::selectArea(int area)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Any value outside 1 to 3 falls back to 0, the item itself.
    m_area = area >= 1 && area <= 3 ? area : 0;
}

void OutputParams::storeAreaItem(const std::string& name, std::vector<double> values)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // With area 2 selected, a setter named "Blur" is kept under "Blur@2"; with area 0 it is kept
    // as "Blur".
    if (Stored* s = selected(List::Watermark))
        s->numbers[m_area > 0 ? name + "@" + std::to_string(m_area) : name] = std::move(values);
}

void OutputParams::storeItem(List list, const std::string& name, std::vector<double> values)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Stored* s = selected(list))
        s->numbers[name] = std::move(values);
}

void OutputParams::storeItemText(List list, const std::string& name, const char* text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Stored* s = selected(list)) {
        if (text)
            s->texts[name] = text;
        else
            s->texts.erase(name);
    }
}

void OutputParams::storeItemObject(List list, const std::string& name, const Ref<CodecObject>& object)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Stored* s = selected(list))
        s->objects[name] = object;
}

void OutputParams::storeItemBytes(List list, const std::string& name, const void* data, int size)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Stored* s = selected(list)) {
        const auto* b = static_cast<const uint8_t*>(data);
        s->bytes[name].assign(b, b + (b && size > 0 ? size : 0));
    }
}

int OutputParams::itemCount(List list) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_items[int(list)].size());
}

std::vector<OutputParams::Stored> OutputParams::items(List list) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_items[int(list)];
}

OutputParams::Stored OutputParams::stored() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stored;
}

} // namespace codrava
