// The composition settings of one player: its main picture and sound, watermark and
// background-audio layers, effect areas, subtitles and installed filters. Setters edit a
// pending copy; it becomes the applied one at the outermost end of an update bracket (at
// once outside brackets), so that a renderer never sees half a change.
#pragma once

#include "platform/codec/CodecObject.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace codrava {

class PlayerLayers {
public:
    // A layer handle handed out by PlayerWatermark_Get or PlayerAudioBg_Get; it lives as
    // long as its layer.
    class Handle : public CodecObject {
    public:
        static constexpr Kind kKind = Kind::Layer;
        Handle() : CodecObject(kKind) {}
        // The player whose layer this is, retained; null once that player is gone.
        Ref<CodecObject> owner() const;

    private:
        friend class PlayerLayers;
        CodecObject* m_owner = nullptr; // guarded by a library-wide lock
    };

    // Values by setter name: numbers, texts and the media objects given as sources.
    struct Values {
        std::map<std::string, std::vector<double>> numbers;
        std::map<std::string, std::string> texts;
        std::map<std::string, Ref<CodecObject>> objects;
    };

    struct Layer {
        Ref<Handle> handle;
        bool detached = false;
        const void* block = nullptr; // the layer it was placed with by a block link
        Values values;
        std::map<int, Values> areas; // effect areas 1 blur/sharpen, 2 mosaic, 3 colour
    };

    struct Filter {
        std::string name;
        std::vector<uint8_t> buffer;
    };

    enum class Group { Watermark, Audio };

    struct State {
        Values main;
        Values subtitle;
        std::vector<Layer> watermarks;
        std::vector<Layer> audio;
        int watermarkSelected = -1;
        int audioSelected = -1;
        int effectArea = 0; // 0: the layer itself
        std::vector<Filter> filters;
        // Drawing order of the layers linked so far, earlier further back.
        std::vector<const void*> watermarkChain;
        std::vector<const void*> audioChain;
        CodecObject* owner = nullptr;

        std::vector<Layer>& group(Group g) { return g == Group::Watermark ? watermarks : audio; }
        const std::vector<Layer>& group(Group g) const { return g == Group::Watermark ? watermarks : audio; }
        std::vector<const void*>& chain(Group g) { return g == Group::Watermark ? watermarkChain : audioChain; }
        const std::vector<const void*>& chain(Group g) const { return g == Group::Watermark ? watermarkChain : audioChain; }
        int& selected(Group g) { return g == Group::Watermark ? watermarkSelected : audioSelected; }
        // The values the next setter of the group addresses; null without a selected layer.
        Values* target(Group g);
    };

    // owner: the player the layer handles answer for.
    explicit PlayerLayers(CodecObject* owner = nullptr);
    ~PlayerLayers();
    PlayerLayers(const PlayerLayers&) = delete;
    PlayerLayers& operator=(const PlayerLayers&) = delete;

    // Runs f on the pending state; outside a bracket the change is applied at once.
    template <class F>
    auto edit(F f) -> decltype(f(std::declval<State&>()))
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        struct Apply {
            PlayerLayers& self;
            ~Apply() { if (self.m_brackets == 0) self.m_applied = self.m_pending; }
        } apply{*this};
        return f(m_pending);
    }
    void begin();
    // True when this ended the outermost bracket.
    bool end();
    State applied() const;
    // The applied main-picture numbers stored under a setter's name; false when never set.
    bool appliedMainNumbers(const char* setter, std::vector<double>& out) const;
    // The applied subtitle settings.
    Values appliedSubtitle() const;
    // The applied numbers of the main picture and sound, by setter name.
    std::map<std::string, std::vector<double>> appliedMain() const;

    // Layers: the count raised adds layers; lowered, it drops layers taken out of the
    // chain first, then the last ones. Handles stay valid while their layer lives.
    static void setCount(State& state, Group group, int count);
    static Handle* layerAt(State& state, Group group, int index);
    static bool select(State& state, Group group, const void* handle);
    static void link(State& state, Group group, const void* layer, const void* after);
    // Places a block's layer right after the reference and the blocks placed there before it.
    static void linkBlock(State& state, Group group, const void* layer, const void* reference);
    // Indexes of the layers to draw or mix, in order: those never linked in creation order,
    // then the chain. Layers taken out of the chain are left out.
    static std::vector<size_t> drawingOrder(const State& state, Group group);

private:
    mutable std::mutex m_mutex;
    int m_brackets = 0;
    State m_pending;
    State m_applied;
};

} // namespace codrava
