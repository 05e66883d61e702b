/*
 * Builds an ASS script from a layer's settings and shown values: a header at 384 x 288 per tile,
 * one Default style, and events. The events are either one positioned plain-text line or the ASS
 * text's lines, each in its own window. trackFor turns these into a libass track and reuses it
 * until they change. draw renders that track at frame size through the shared TextRenderer and
 * blends it. measure renders a throwaway layer and turns the drawn pixels' box into frame
 * fractions.
 */
#include "platform/codec/TextLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

namespace codrava {

namespace {

// Positions and line spacing are in these units; the script's resolution is these times the tile
// count.
constexpr int kPlayWidth = 384, kPlayHeight = 288;
// The window of an event shown whenever its layer is.
constexpr long long kAlways = 1LL << 40;
constexpr double kPi = 3.14159265358979323846;

struct Event {
    long long start, duration;
    std::string text;
};

// Numbers in the script never take the process's decimal comma.
std::string decimal(double value)
{
    // Non-finite values print as 0; others are clamped, rounded to thousandths and printed from
    // integers, so no locale applies. Example: -2.5 gives -2500 thousandths and prints "-2.500"; 3
    // prints "3", since a zero fraction is left off.
    if (!std::isfinite(value))
        value = 0;
    const long long milli = std::llround(std::clamp(value, -1e12, 1e12) * 1000);
    const unsigned long long a = milli < 0 ? 0ULL - static_cast<unsigned long long>(milli) : static_cast<unsigned long long>(milli);
    std::string s = milli < 0 ? "-" : "";
    s += std::to_string(a / 1000);
    if (a % 1000) {
        char fraction[8];
        std::snprintf(fraction, sizeof fraction, ".%03u", unsigned(a % 1000));
        s += fraction;
    }
    return s;
}

// ARGB as ASS writes it: &HAABBGGRR with the alpha counting transparency.
std::string assColour(uint32_t argb)
{
    char s[16];
    // The top byte is opacity and becomes ASS transparency, and the colour bytes go blue first:
    // 0xFF112233 gives "&H00332211".
    std::snprintf(s, sizeof s, "&H%02X%02X%02X%02X", 255 - (argb >> 24), argb & 0xFF, (argb >> 8) & 0xFF, (argb >> 16) & 0xFF);
    return s;
}

// A style field holds no separator and no line break.
std::string field(const std::string& s)
{
    // Commas would split the style line, and line breaks would end it.
    std::string out;
    for (char c : s)
        if (c != ',' && c != '\n' && c != '\r')
            out += c;
    return out;
}

bool validCode(int code) { return code >= 0 && code / 16 <= 2 && code % 16 <= 2; }

// Alignment code (16 x row + column; row 0 bottom, 1 top, 2 middle; column 0 centre,
// 1 left, 2 right) as ASS numbers it (1-3 bottom, 4-6 middle, 7-9 top; left to right).
int numpad(int code)
{
    // Example: 17 is row 1, column 1, so 7 + 0 = 7, top left; 0 gives 2, bottom centre; 34 gives 4
    // + 2 = 6.
    const int row = code / 16, column = code % 16;
    const int base = row == 0 ? 1 : row == 1 ? 7 : 4;
    return base + (column == 1 ? 0 : column == 0 ? 1 : 2);
}

// Plain text as event text: braces and backslashes take the overlong UTF-8 form, which the
// text engine draws but never reads as tags; line breaks become ASS breaks.
std::string literal(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const unsigned char b = static_cast<unsigned char>(ch);
        // '{' (0x7B) becomes E0 81 BB: 0x7B >> 6 = 1 and 0x7B & 0x3F = 0x3B fill the low bits.
        if (b == '{' || b == '}' || b == '\\') {
            out += char(0xE0);
            out += char(0x80 | (b >> 6));
            out += char(0x80 | (b & 0x3F));
        } else if (b == '\n') {
            out += "\\N";
        } else if (b == '\t') {
            out += ' ';
        } else if (b != '\r') {
            out += ch;
        }
    }
    return out;
}

// Only type 1 is ASS text; every other type shows literally.
bool plain(int type) { return type != 1; }

int anchorCode(const TextSettings& s, int type)
{
    // Unaligned plain text may carry its anchor in the type: type 2 gives code 0, bottom centre.
    // Otherwise the settings' alignment is used, or 17, top left, when that is not a valid code.
    if (!s.aligned && type >= 2 && validCode(type - 2))
        return type - 2;
    return validCode(s.align) ? s.align : 17;
}

// The anchor in frame fractions: the position, or the alignment's place within the margins.
void anchorOf(const TextSettings& s, const TextLayer::Shown& shown, double& x, double& y)
{
    if (!s.aligned) {
        x = shown.x;
        y = shown.y;
        return;
    }
    // Left, right, top and bottom sit a margin in from their edge; any other row or column takes
    // the middle. Example: align 0 with marginV 0.05 gives (0.5, 0.95).
    const int row = s.align / 16, column = s.align % 16;
    x = column == 1 ? s.marginH : column == 2 ? 1.0 - s.marginH : 0.5;
    y = row == 1 ? s.marginV : row == 0 ? 1.0 - s.marginV : 0.5;
}

// Tags every event of the layer starts with: a turned shadow and blur.
std::string commonTags(const TextSettings& s)
{
    std::string tags;
    // Direction 0 is the style's own shadow, offset equally right and down, so it needs no tag.
    // Otherwise the offset turns to 45 degrees plus the direction, at length offset x √2:
    // direction 90 with offset 2 gives \xshad-2\yshad2.
    if (s.shadowOffset > 0 && s.shadowDirection % 360 != 0) {
        const double a = (45.0 + s.shadowDirection) * kPi / 180.0;
        const double length = s.shadowOffset * std::sqrt(2.0);
        tags += "\\xshad" + decimal(length * std::cos(a)) + "\\yshad" + decimal(length * std::sin(a));
    }
    // The larger blur wins, in fifths: 10 writes \blur2.
    const int blur = std::max(s.outlineBlur, s.shadowBlur);
    if (blur > 0)
        tags += "\\blur" + decimal(blur / 5.0);
    return tags;
}

std::string scriptOf(const TextSettings& s, const TextLayer::Shown& shown, int tiles)
{
    const std::string font = field(s.fontName);
    const int angle = ((shown.angle % 360) + 360) % 360;
    // WrapStyle 2 stops automatic wrapping, so only explicit breaks split lines.
    std::string script = "[Script Info]\nScriptType: v4.00+\nPlayResX: " + std::to_string(kPlayWidth * tiles)
                         + "\nPlayResY: " + std::to_string(kPlayHeight * tiles)
                         + "\nScaledBorderAndShadow: yes\nWrapStyle: 2\n\n[V4+ Styles]\n"
                           "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, "
                           "Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, "
                           "Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n";
    // The style's alignment is the same anchor code the plain event's \an uses.
    script += "Style: Default," + (font.empty() ? std::string("sans-serif") : font) + "," + std::to_string(s.size) + ","
              + assColour(s.color) + "," + assColour(s.color) + "," + assColour(s.outlineColor) + ","
              + assColour(s.shadowColor) + "," + (s.bold ? "-1" : "0") + "," + (s.italic ? "-1" : "0") + ","
              + (s.underline ? "-1" : "0") + "," + (s.strikeout ? "-1" : "0") + "," + std::to_string(shown.scaleX) + ","
              + std::to_string(shown.scaleY) + "," + decimal(s.spacingH) + "," + std::to_string(angle) + ",1,"
              + decimal(s.outlineSize) + "," + decimal(s.shadowOffset) + ","
              + std::to_string(numpad(anchorCode(s, shown.type))) + ",0,0,0,1\n";
    return script;
}

std::vector<Event> eventsOf(const TextSettings& s, const TextLayer::Shown& shown, int tiles)
{
    std::vector<Event> events;
    const std::string common = commonTags(s);
    if (plain(shown.type)) {
        if (shown.text.empty())
            return events;
        double x, y;
        anchorOf(s, shown, x, y);
        // A measuring layout stands in the middle of three frames, so nothing is cut off.
        const int shift = (tiles - 1) / 2;
        // Example: x 0.5 at one tile gives \pos x 192; at three tiles shift is 1, so (0.5 + 1) x
        // 384 = 576, the middle of a 1152-wide canvas.
        const std::string tags = "{\\an" + std::to_string(numpad(anchorCode(s, shown.type))) + "\\pos("
                                 + decimal((x + shift) * kPlayWidth) + "," + decimal((y + shift) * kPlayHeight) + ")"
                                 + common + "}";
        events.push_back({-kAlways, 2 * kAlways, tags + literal(shown.text)});
        return events;
    }
    // The common tags come first in their own braces, so a line's own tags still override them.
    const std::string prefix = common.empty() ? std::string() : "{" + common + "}";
    const std::string& text = shown.text;
    size_t from = 0;
    // Each non-empty line, with any trailing CR removed, becomes one event.
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(from, end - from);
        from = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        Event e{-kAlways, 2 * kAlways, std::string()};
        // "\sts(start,length)": the line's own window in ms from the text's origin.
        const size_t at = line.find("\\sts(");
        if (at != std::string::npos) {
            const size_t close = line.find(')', at);
            long long start = 0, length = 0;
            // Only the first \sts in a line counts, and only when two numbers parse before a ')';
            // otherwise the line shows at every time, tag and all.
            if (close != std::string::npos
                && std::sscanf(line.c_str() + at + 5, "%lld , %lld", &start, &length) == 2) {
                // Example: "{\sts(1000,500)\b1}Hi" shows from 1000 to 1500 ms as "{\b1}Hi"; the
                // start is kept within ±kAlways and the length within 0..kAlways.
                e.start = std::clamp(start, -kAlways, kAlways);
                e.duration = std::clamp(length, 0LL, kAlways);
                line.erase(at, close + 1 - at);
            }
        }
        e.text = prefix + line;
        events.push_back(std::move(e));
    }
    return events;
}

// Turns a point about a centre counter-clockwise on the screen.
void turn(double degrees, double cx, double cy, double& x, double& y)
{
    // Screen y grows downward: turning (cx + 1, cy) by 90 gives (cx, cy - 1), straight above the
    // centre.
    const double a = degrees * kPi / 180.0, dx = x - cx, dy = y - cy;
    x = cx + dx * std::cos(a) + dy * std::sin(a);
    y = cy - dx * std::sin(a) + dy * std::cos(a);
}

} // namespace

TextLayer::Shown TextLayer::shownOf(const TextSettings& s)
{
    Shown shown;
    shown.text = s.text;
    shown.type = s.type;
    shown.alpha = s.alpha;
    shown.angle = s.angle;
    shown.scaleX = s.scaleX;
    shown.scaleY = s.scaleY;
    shown.x = s.x;
    shown.y = s.y;
    return shown;
}

TextLayer::~TextLayer()
{
    if (m_track)
        ass_free_track(m_track);
}

ASS_Track* TextLayer::trackFor(TextRenderer& renderer, const TextSettings& settings, const Shown& shown, int tiles)
{
    const std::string script = scriptOf(settings, shown, tiles);
    const std::vector<Event> events = eventsOf(settings, shown, tiles);
    // The key is the script plus every event's window and text, so any change in style, text,
    // position or tile count makes a new track.
    std::string key = script;
    for (const Event& e : events)
        key += std::to_string(e.start) + ' ' + std::to_string(e.duration) + ' ' + e.text + '\n';
    if (m_track && key == m_key)
        return m_track;
    // The old track is freed and the key cleared first, so a failed newTrack leaves both empty and
    // the next call tries again.
    if (m_track)
        ass_free_track(m_track);
    m_key.clear();
    m_track = renderer.newTrack();
    if (!m_track)
        return nullptr;
    // ass_process_data takes a non-const buffer, hence the copy; it reads the header and the
    // Default style.
    std::vector<char> data(script.begin(), script.end());
    ass_process_data(m_track, data.data(), int(data.size()));
    for (const Event& e : events) {
        const int i = ass_alloc_event(m_track);
        if (i < 0)
            break;
        ASS_Event& event = m_track->events[i];
        event.Start = e.start;
        event.Duration = e.duration;
        event.ReadOrder = i;
        event.Layer = 0;
        event.Style = m_track->default_style;
        // Each string is strdup'd since freeing the track frees its events' strings with free.
        event.Name = strdup("");
        event.Effect = strdup("");
        event.Text = strdup(e.text.c_str());
    }
    m_key = std::move(key);
    return m_track;
}

void TextLayer::draw(TextRenderer& renderer, AVFrame* frame, const TextSettings& settings, const Shown& shown, long long ms,
                     int colorSpace, const uint8_t* coverage, int stride)
{
    if (shown.text.empty() || shown.alpha <= 0)
        return;
    renderer.addFontFile(settings.fontFile);
    ASS_Track* track = trackFor(renderer, settings, shown, 1);
    // Line spacing is in play units and is scaled to frame pixels: spacingV 10 on a 576-high frame
    // gives 20.
    ASS_Image* images = renderer.render(track, frame->width, frame->height, ms, settings.spacingV * frame->height / kPlayHeight);
    TextRenderer::blend(frame, images, shown.alpha, colorSpace, coverage, stride);
}

bool TextLayer::measure(TextRenderer& renderer, const TextSettings& settings, int width, int height, double xs[4], double ys[4])
{
    if (width <= 0 || height <= 0 || !renderer.ready())
        return false;
    renderer.addFontFile(settings.fontFile);
    Shown shown = shownOf(settings);
    // A throwaway layer keeps the track cached for drawing untouched; it is freed on return.
    TextLayer layer;
    int box[4] = {0, 0, 0, 0};
    double cx = 0, cy = 0, angle = 0;
    if (plain(shown.type)) {
        // Laid out unturned, then turned about its anchor as the engine turns it.
        angle = ((shown.angle % 360) + 360) % 360;
        shown.angle = 0;
        double x, y;
        anchorOf(settings, shown, x, y);
        cx = x * width;
        cy = y * height;
        ASS_Track* track = layer.trackFor(renderer, settings, shown, 3);
        if (!track)
            return false;
        // The canvas is three frames wide and high with the text in the middle tile, so text past
        // the frame edges is still measured; subtracting one frame size brings the box back to
        // frame pixels.
        const ASS_Image* images = renderer.render(track, 3 * width, 3 * height, 0, settings.spacingV * height / kPlayHeight);
        if (TextRenderer::bounds(images, box)) {
            box[0] -= width;
            box[2] -= width;
            box[1] -= height;
            box[3] -= height;
        } else {
            box[0] = box[2] = int(std::lround(cx));
            box[1] = box[3] = int(std::lround(cy));
        }
    } else {
        // ASS text places itself: the union of its events, each as it starts.
        ASS_Track* track = layer.trackFor(renderer, settings, shown, 1);
        if (!track)
            return false;
        bool any = false;
        for (int i = 0; i < track->n_events; ++i) {
            // Each event is rendered as it starts, or at 0 if it starts earlier, and the boxes are
            // joined; if none draws anything, the box stays 0, 0, 0, 0.
            const long long at = std::max(0LL, track->events[i].Start);
            int one[4];
            if (!TextRenderer::bounds(renderer.render(track, width, height, at, settings.spacingV * height / kPlayHeight), one))
                continue;
            if (!any)
                std::copy(one, one + 4, box);
            box[0] = std::min(box[0], one[0]);
            box[1] = std::min(box[1], one[1]);
            box[2] = std::max(box[2], one[2]);
            box[3] = std::max(box[3], one[3]);
            any = true;
        }
    }
    // Example: box 100, 50, 300, 80 on a 400 x 100 frame, unturned, gives xs 0.25, 0.75, 0.25,
    // 0.75 and ys 0.5, 0.5, 0.8, 0.8.
    const double px[4] = {double(box[0]), double(box[2]), double(box[0]), double(box[2])};
    const double py[4] = {double(box[1]), double(box[1]), double(box[3]), double(box[3])};
    for (int i = 0; i < 4; ++i) {
        double x = px[i], y = py[i];
        if (angle != 0)
            turn(angle, cx, cy, x, y);
        xs[i] = x / width;
        ys[i] = y / height;
    }
    return true;
}

} // namespace codrava
