// The C interface: players.
#include "platform/codec/Codrava.h"

#include "platform/codec/MediaFrame.h"
#include "platform/codec/Picture.h"
#include "platform/codec/Player.h"
#include "platform/codec/SampleBlock.h"

using namespace codrava;

namespace {

// Runs f on the Player behind a handle and returns its result. When lookup finds no Player, f is
// not called and fallback is returned, so every getter below answers 0 or null for a handle of the
// wrong kind. R is taken from fallback, which is why callers write CodecFrame(nullptr) or
// int64_t(0) rather than a bare literal.
template <class R, class F>
R withPlayer(CodecPlayer player, R fallback, F f)
{
    auto p = lookup<Player>(player);
    return p ? f(*p) : fallback;
}

// This overload is for calls with no result: a handle that is not a Player is ignored and nothing
// runs.
template <class F>
void withPlayer(CodecPlayer player, F f)
{
    if (auto p = lookup<Player>(player))
        f(*p);
}

} // namespace

CodecPlayer Player_Create(int features)
{
    return publishHandle<CodecPlayer>(new Player(features));
}

// Both the player and the stream handle must resolve, and open is never called if either lookup
// fails. The two trailing ints are accepted and not used.
int Player_OpenStream(CodecPlayer player, CodecStream stream, int width, int height, int, int)
{
    auto p = lookup<Player>(player);
    auto s = lookup<ByteStream>(stream);
    return p && s && p->open(s, width, height) ? 1 : 0;
}

void Player_Close(CodecPlayer player)
{
    withPlayer(player, [](Player& p) { p.close(); });
}

void Player_SetDecodeMode(CodecPlayer player, int mode, int value)
{
    withPlayer(player, [&](Player& p) { p.setDecodeMode(mode, value); });
}

CodecFrame Player_ReadFrame(CodecPlayer player)
{
    return withPlayer(player, CodecFrame(nullptr), [](Player& p) {
        MediaFrame* f = p.readFrame();
        // The caller gets the frame's own C handle from handle(), not the MediaFrame pointer. An
        // empty read and an unknown player both give null.
        return f ? reinterpret_cast<CodecFrame>(const_cast<void*>(f->handle())) : nullptr;
    });
}

void Player_Play(CodecPlayer player)
{
    withPlayer(player, [](Player& p) { p.play(); });
}

int Player_Pause(CodecPlayer player)
{
    // A false result from pause and an unknown handle both give 0, so the caller cannot tell them
    // apart.
    return withPlayer(player, 0, [](Player& p) { return p.pause() ? 1 : 0; });
}

void Player_Stop(CodecPlayer player)
{
    withPlayer(player, [](Player& p) { p.stop(); });
}

int Player_Seek(CodecPlayer player, int64_t time)
{
    return withPlayer(player, 0, [&](Player& p) { return p.seek(time) ? 1 : 0; });
}

int64_t Player_GetTime(CodecPlayer player)
{
    // The fallback is int64_t(0) so that R is int64_t. With a plain 0, R would be int and the
    // 64-bit time would be converted to int on return.
    return withPlayer(player, int64_t(0), [](Player& p) { return p.time(); });
}

int64_t Player_GetDuration(CodecPlayer player)
{
    return withPlayer(player, int64_t(0), [](Player& p) { return p.duration(); });
}

int Player_IsEnd(CodecPlayer player)
{
    return withPlayer(player, 0, [](Player& p) { return p.isEnd() ? 1 : 0; });
}

int Player_IsPlaying(CodecPlayer player)
{
    return withPlayer(player, 0, [](Player& p) { return p.isPlaying() ? 1 : 0; });
}

int Player_HasVideo(CodecPlayer player)
{
    return withPlayer(player, 0, [](Player& p) { return p.hasVideo() ? 1 : 0; });
}

int Player_HasAudio(CodecPlayer player)
{
    return withPlayer(player, 0, [](Player& p) { return p.hasAudio() ? 1 : 0; });
}

int Player_GetVideoWidth(CodecPlayer player)
{
    return withPlayer(player, 0, [](Player& p) { return p.videoWidth(); });
}

int Player_GetVideoHeight(CodecPlayer player)
{
    return withPlayer(player, 0, [](Player& p) { return p.videoHeight(); });
}

int Player_GetDisplayWidth(CodecPlayer player)
{
    return withPlayer(player, 0, [](Player& p) { return p.displayWidth(); });
}

int Player_GetDisplayHeight(CodecPlayer player)
{
    return withPlayer(player, 0, [](Player& p) { return p.displayHeight(); });
}

void Player_SetVolume(CodecPlayer player, int percent)
{
    withPlayer(player, [&](Player& p) { p.setVolume(percent); });
}

void Player_LockParams(CodecPlayer player, int on)
{
    // Any nonzero value locks: 1, 2 and -1 all become true.
    withPlayer(player, [&](Player& p) { p.lockParams(on != 0); });
}

int Player_SetSpeed(CodecPlayer player, int speed)
{
    return withPlayer(player, 0, [&](Player& p) { return p.setSpeed(speed) ? 1 : 0; });
}

void Player_SetTiming(CodecPlayer player, int64_t tick)
{
    withPlayer(player, [&](Player& p) { p.setTiming(tick); });
}

void Player_SetFrameCallback(CodecPlayer player, CodecFrameCallback callback, void* context)
{
    withPlayer(player, [&](Player& p) { p.setFrameCallback(callback, context); });
}

void Player_SetOriginalFrameCallback(CodecPlayer player, CodecFrameCallback callback, void* context)
{
    withPlayer(player, [&](Player& p) { p.setOriginalFrameCallback(callback, context); });
}

void Player_RefreshFrame(CodecPlayer player)
{
    withPlayer(player, [](Player& p) { p.refreshFrame(); });
}

int Player_StepFrame(CodecPlayer player, int direction)
{
    return withPlayer(player, 0, [&](Player& p) { return p.stepFrame(direction) ? 1 : 0; });
}

void Player_BeginAsyncSeek(CodecPlayer player, int64_t coarseness)
{
    withPlayer(player, [&](Player& p) { p.beginAsyncSeek(coarseness); });
}

void Player_EndAsyncSeek(CodecPlayer player)
{
    withPlayer(player, [](Player& p) { p.endAsyncSeek(); });
}

CodecSampleBlock Player_GetAudioBlock(CodecPlayer player, int mode)
{
    // Only mode 1 yields a block. Any other mode returns null before the handle is even looked up.
    if (mode != 1)
        return nullptr;
    return withPlayer(player, CodecSampleBlock(nullptr), [](Player& p) {
        SampleBlock* b = p.audioBlock();
        return b ? reinterpret_cast<CodecSampleBlock>(const_cast<void*>(b->handle())) : nullptr;
    });
}

void Player_ReleaseAudioBlock(CodecPlayer player, CodecSampleBlock block)
{
    // A null block returns early, so releaseAudioBlock is never handed null.
    if (block)
        withPlayer(player, [&](Player& p) { p.releaseAudioBlock(block); });
}

CodecPicture Player_GrabImage(CodecPlayer player, int width, int height, int mode)
{
    return withPlayer(player, CodecPicture(nullptr), [&](Player& p) {
        Picture* picture = p.grabImage(width, height, mode);
        // The Picture's handle is what the caller receives, and Player_FreeImage takes that same
        // handle back.
        return picture ? reinterpret_cast<CodecPicture>(const_cast<void*>(picture->handle())) : nullptr;
    });
}

void Player_FreeImage(CodecPlayer player, CodecPicture picture)
{
    // A null picture returns early and never reaches freeImage.
    if (picture)
        withPlayer(player, [&](Player& p) { p.freeImage(picture); });
}

int Player_SelectProgram(CodecPlayer player, int program)
{
    return withPlayer(player, 0, [&](Player& p) { return p.selectProgram(program) ? 1 : 0; });
}

int Player_SelectAudioStream(CodecPlayer player, int index)
{
    return withPlayer(player, 0, [&](Player& p) { return p.selectAudioStream(index) ? 1 : 0; });
}
