/*
 * Opens each engine library on first demand with dlopen, finds its functions with dlsym, and
 * defines C functions under the engine's own names that hand every call on to the real ones. Each
 * forwarding function asks EngineLibraries::function for its counterpart on its first call, keeps
 * the pointer in a function-local static and then only calls through it. function opens each
 * library once per process through one once flag per library. For every library but libass, it
 * opens libavutil first and silences that library's log. Handles are published in atomics so
 * isOpen can read them without opening anything, and a library or symbol that cannot be had prints
 * a message and aborts.
 */
#include "platform/codec/EngineLibraries.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <tuple>

extern "C" {
#include <ass/ass.h>
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/aes.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/avstring.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libavutil/sha.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace codrava {

namespace {

// The names the build found (see this folder's build file).
const char* const kNames[EngineLibraries::LibraryCount] = {
    CODRAVA_SONAME_AVUTIL, CODRAVA_SONAME_AVCODEC, CODRAVA_SONAME_AVFORMAT,
    CODRAVA_SONAME_SWRESAMPLE, CODRAVA_SONAME_SWSCALE, CODRAVA_SONAME_ASS,
};

// One flag per Library value, indexed by the enum; each makes open run at most once for its
// library, with concurrent first callers waiting until it has finished.
std::once_flag g_once[EngineLibraries::LibraryCount];
// Null until open stores the handle; atomic so that isOpen can read it from any thread without the
// once flag, the release store pairing with the acquire loads.
std::atomic<void*> g_handles[EngineLibraries::LibraryCount];

// Prints "Codrava: <what>: <detail>" to stderr and aborts; dlerror may give null, hence the
// fallback text, and being noreturn it needs no path after it.
[[noreturn]] void fail(const char* what, const char* detail)
{
    std::fprintf(stderr, "Codrava: %s: %s\n", what, detail ? detail : "unknown error");
    std::abort();
}

// Runs only under the library's once flag and either stores a handle or ends the process, so after
// call_once returns the handle is set.
void open(EngineLibraries::Library library)
{
    // RTLD_NOW resolves the library's symbols at open, so a library that cannot link fails here
    // with its name instead of on some later call; RTLD_LOCAL keeps its symbols out of the lookup
    // for libraries loaded later.
    void* handle = dlopen(kNames[library], RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        fail(kNames[library], dlerror());
    // The level is set before the handle is stored, so once isOpen reports libavutil open, its
    // logging is already quiet.
    if (library == EngineLibraries::AvUtil) {
        // No engine text reaches the program's output: failures show only as results.
        auto setLevel = reinterpret_cast<decltype(&av_log_set_level)>(dlsym(handle, "av_log_set_level"));
        if (!setLevel)
            fail(kNames[library], dlerror());
        setLevel(AV_LOG_QUIET);
    }
    g_handles[library].store(handle, std::memory_order_release);
}

} // namespace

// E.g. the first call for (AvFormat, "av_read_frame") opens and quiets libavutil, then opens
// libavformat, then looks the name up; a later call for another AvFormat name skips both opens and
// runs only dlsym. Results are not cached here: the forwarding functions below keep them.
void* EngineLibraries::function(Library library, const char* name)
{
    // Every library logs through libavutil, so it is quietened before any other opens.
    if (library != AvUtil && library != Ass)
        std::call_once(g_once[AvUtil], open, AvUtil);
    // For AvUtil itself this is the call that opens it, since the one above is skipped.
    std::call_once(g_once[library], open, library);
    // The load always finds a handle, because call_once returns only after open has stored one.
    void* function = dlsym(g_handles[library].load(std::memory_order_acquire), name);
    // A missing symbol ends the program the same way a missing library does, naming the symbol and
    // giving dlerror's text.
    if (!function)
        fail(name, dlerror());
    return function;
}

// Opens nothing. It stays false until function has requested the library; for libavutil, a request
// for any library but libass also makes it true.
bool EngineLibraries::isOpen(Library library)
{
    return g_handles[library].load(std::memory_order_acquire) != nullptr;
}

} // namespace codrava

// The engine's functions as this library calls them: each one finds the real function on its
// first call and hands every call on to it. The definitions take their types from the engine's
// own declarations, so a wrong count of arguments does not build.
namespace {

// The engine declares some functions with allocation and deprecation attributes, which are no
// part of a function's type and so are dropped from the types taken here, as they should be.
#pragma GCC diagnostic ignored "-Wignored-attributes"

template <typename F>
struct Signature;
// Splits a plain function type into its result and a tuple of its parameters; only this form is
// specialized, so a type of any other form does not build.
template <typename R, typename... A>
struct Signature<R(A...)> {
    using Result = R;
    using Arguments = std::tuple<A...>;
};
template <typename F>
using Result = typename Signature<F>::Result;
// The Ith parameter type of F, counted from 0; e.g. Arg<decltype(av_rescale_q), 1> is the type of
// its second parameter.
template <typename F, int I>
using Arg = std::tuple_element_t<I, typename Signature<F>::Arguments>;

} // namespace

// CODRAVA_Pn(f) spells n parameters a0 to a(n-1), each typed from f's declaration: CODRAVA_P3(f)
// becomes Arg<f, 0> a0, Arg<f, 1> a1, Arg<f, 2> a2. P0 is empty, which in C++ means no parameters;
// the highest, 11, is what sws_getCachedContext takes.
#define CODRAVA_P0(f)
#define CODRAVA_P1(f) Arg<f, 0> a0
#define CODRAVA_P2(f) CODRAVA_P1(f), Arg<f, 1> a1
#define CODRAVA_P3(f) CODRAVA_P2(f), Arg<f, 2> a2
#define CODRAVA_P4(f) CODRAVA_P3(f), Arg<f, 3> a3
#define CODRAVA_P5(f) CODRAVA_P4(f), Arg<f, 4> a4
#define CODRAVA_P6(f) CODRAVA_P5(f), Arg<f, 5> a5
#define CODRAVA_P7(f) CODRAVA_P6(f), Arg<f, 6> a6
#define CODRAVA_P8(f) CODRAVA_P7(f), Arg<f, 7> a7
#define CODRAVA_P9(f) CODRAVA_P8(f), Arg<f, 8> a8
#define CODRAVA_P10(f) CODRAVA_P9(f), Arg<f, 9> a9
#define CODRAVA_P11(f) CODRAVA_P10(f), Arg<f, 10> a10
#define CODRAVA_A0
// CODRAVA_An names those same n parameters in order, as the argument list of the call through to
// the real function.
#define CODRAVA_A1 a0
#define CODRAVA_A2 CODRAVA_A1, a1
#define CODRAVA_A3 CODRAVA_A2, a2
#define CODRAVA_A4 CODRAVA_A3, a3
#define CODRAVA_A5 CODRAVA_A4, a4
#define CODRAVA_A6 CODRAVA_A5, a5
#define CODRAVA_A7 CODRAVA_A6, a6
#define CODRAVA_A8 CODRAVA_A7, a7
#define CODRAVA_A9 CODRAVA_A8, a8
#define CODRAVA_A10 CODRAVA_A9, a9
#define CODRAVA_A11 CODRAVA_A10, a10

// Defines an extern "C" function with the engine function's name, result and parameter types. Its
// static pointer is set on the first call under the rules for function-local statics, so
// EngineLibraries::function runs once per name. E.g. CODRAVA_FORWARD(AvUtil, av_frame_free, 1)
// gives void av_frame_free(AVFrame** a0), which calls the real av_frame_free with a0; C++ allows
// returning a call whose result is void.
#define CODRAVA_FORWARD(library, name, n)                                                                           \
    extern "C" Result<decltype(name)> name(CODRAVA_P##n(decltype(name)))                                           \
    {                                                                                                              \
        static const auto real = reinterpret_cast<decltype(&name)>(                                                \
            codrava::EngineLibraries::function(codrava::EngineLibraries::library, #name));                         \
        return real(CODRAVA_A##n);                                                                                 \
    }

// libavutil
CODRAVA_FORWARD(AvUtil, av_aes_alloc, 0)
CODRAVA_FORWARD(AvUtil, av_aes_crypt, 6)
CODRAVA_FORWARD(AvUtil, av_aes_init, 4)
CODRAVA_FORWARD(AvUtil, av_audio_fifo_alloc, 3)
CODRAVA_FORWARD(AvUtil, av_audio_fifo_free, 1)
CODRAVA_FORWARD(AvUtil, av_audio_fifo_read, 3)
CODRAVA_FORWARD(AvUtil, av_audio_fifo_size, 1)
CODRAVA_FORWARD(AvUtil, av_audio_fifo_write, 3)
CODRAVA_FORWARD(AvUtil, av_channel_layout_check, 1)
CODRAVA_FORWARD(AvUtil, av_channel_layout_compare, 2)
CODRAVA_FORWARD(AvUtil, av_channel_layout_copy, 2)
CODRAVA_FORWARD(AvUtil, av_channel_layout_default, 2)
CODRAVA_FORWARD(AvUtil, av_channel_layout_from_mask, 2)
CODRAVA_FORWARD(AvUtil, av_channel_layout_uninit, 1)
CODRAVA_FORWARD(AvUtil, av_dict_free, 1)
CODRAVA_FORWARD(AvUtil, av_dict_get, 4)
CODRAVA_FORWARD(AvUtil, av_dict_set, 4)
CODRAVA_FORWARD(AvUtil, av_display_rotation_get, 1)
CODRAVA_FORWARD(AvUtil, av_find_nearest_q_idx, 2)
CODRAVA_FORWARD(AvUtil, av_frame_alloc, 0)
CODRAVA_FORWARD(AvUtil, av_frame_apply_cropping, 2)
CODRAVA_FORWARD(AvUtil, av_frame_clone, 1)
CODRAVA_FORWARD(AvUtil, av_frame_copy, 2)
CODRAVA_FORWARD(AvUtil, av_frame_copy_props, 2)
CODRAVA_FORWARD(AvUtil, av_frame_free, 1)
CODRAVA_FORWARD(AvUtil, av_frame_get_buffer, 2)
CODRAVA_FORWARD(AvUtil, av_frame_make_writable, 1)
CODRAVA_FORWARD(AvUtil, av_frame_move_ref, 2)
CODRAVA_FORWARD(AvUtil, av_frame_ref, 2)
CODRAVA_FORWARD(AvUtil, av_frame_unref, 1)
CODRAVA_FORWARD(AvUtil, av_free, 1)
CODRAVA_FORWARD(AvUtil, av_freep, 1)
CODRAVA_FORWARD(AvUtil, av_get_packed_sample_fmt, 1)
CODRAVA_FORWARD(AvUtil, av_get_planar_sample_fmt, 1)
CODRAVA_FORWARD(AvUtil, av_image_fill_arrays, 7)
CODRAVA_FORWARD(AvUtil, av_malloc, 1)
CODRAVA_FORWARD(AvUtil, av_mallocz, 1)
CODRAVA_FORWARD(AvUtil, av_opt_set_double, 4)
CODRAVA_FORWARD(AvUtil, av_opt_set_int, 4)
CODRAVA_FORWARD(AvUtil, av_pix_fmt_count_planes, 1)
CODRAVA_FORWARD(AvUtil, av_pix_fmt_desc_get, 1)
CODRAVA_FORWARD(AvUtil, av_realloc_array, 3)
CODRAVA_FORWARD(AvUtil, av_rescale, 3)
CODRAVA_FORWARD(AvUtil, av_rescale_q, 3)
CODRAVA_FORWARD(AvUtil, av_rescale_q_rnd, 4)
CODRAVA_FORWARD(AvUtil, av_samples_alloc_array_and_samples, 6)
CODRAVA_FORWARD(AvUtil, av_samples_copy, 7)
CODRAVA_FORWARD(AvUtil, av_samples_set_silence, 5)
CODRAVA_FORWARD(AvUtil, av_sha_alloc, 0)
CODRAVA_FORWARD(AvUtil, av_sha_final, 2)
CODRAVA_FORWARD(AvUtil, av_sha_init, 2)
CODRAVA_FORWARD(AvUtil, av_sha_update, 3)
CODRAVA_FORWARD(AvUtil, av_strcasecmp, 2)
CODRAVA_FORWARD(AvUtil, av_strdup, 1)

// libavcodec
CODRAVA_FORWARD(AvCodec, av_get_bits_per_sample, 1)
CODRAVA_FORWARD(AvCodec, av_new_packet, 2)
CODRAVA_FORWARD(AvCodec, av_packet_alloc, 0)
CODRAVA_FORWARD(AvCodec, av_packet_free, 1)
CODRAVA_FORWARD(AvCodec, av_packet_rescale_ts, 3)
CODRAVA_FORWARD(AvCodec, av_packet_unref, 1)
CODRAVA_FORWARD(AvCodec, avcodec_alloc_context3, 1)
CODRAVA_FORWARD(AvCodec, avcodec_decode_subtitle2, 4)
CODRAVA_FORWARD(AvCodec, avcodec_descriptor_get, 1)
CODRAVA_FORWARD(AvCodec, avcodec_encode_subtitle, 4)
CODRAVA_FORWARD(AvCodec, avcodec_find_best_pix_fmt_of_list, 4)
CODRAVA_FORWARD(AvCodec, avcodec_find_decoder, 1)
CODRAVA_FORWARD(AvCodec, avcodec_find_encoder, 1)
CODRAVA_FORWARD(AvCodec, avcodec_find_encoder_by_name, 1)
CODRAVA_FORWARD(AvCodec, avcodec_flush_buffers, 1)
CODRAVA_FORWARD(AvCodec, avcodec_free_context, 1)
CODRAVA_FORWARD(AvCodec, avcodec_get_name, 1)
CODRAVA_FORWARD(AvCodec, avcodec_open2, 3)
CODRAVA_FORWARD(AvCodec, avcodec_parameters_alloc, 0)
CODRAVA_FORWARD(AvCodec, avcodec_parameters_copy, 2)
CODRAVA_FORWARD(AvCodec, avcodec_parameters_free, 1)
CODRAVA_FORWARD(AvCodec, avcodec_parameters_from_context, 2)
CODRAVA_FORWARD(AvCodec, avcodec_parameters_to_context, 2)
CODRAVA_FORWARD(AvCodec, avcodec_receive_frame, 2)
CODRAVA_FORWARD(AvCodec, avcodec_receive_packet, 2)
CODRAVA_FORWARD(AvCodec, avcodec_send_frame, 2)
CODRAVA_FORWARD(AvCodec, avcodec_send_packet, 2)
CODRAVA_FORWARD(AvCodec, avsubtitle_free, 1)

// libavformat
CODRAVA_FORWARD(AvFormat, av_codec_get_id, 2)
CODRAVA_FORWARD(AvFormat, av_codec_get_tag2, 3)
CODRAVA_FORWARD(AvFormat, av_guess_format, 3)
CODRAVA_FORWARD(AvFormat, av_interleaved_write_frame, 2)
CODRAVA_FORWARD(AvFormat, av_read_frame, 2)
CODRAVA_FORWARD(AvFormat, av_seek_frame, 4)
CODRAVA_FORWARD(AvFormat, av_stream_get_side_data, 3)
CODRAVA_FORWARD(AvFormat, av_write_trailer, 1)
CODRAVA_FORWARD(AvFormat, avformat_alloc_context, 0)
CODRAVA_FORWARD(AvFormat, avformat_alloc_output_context2, 4)
CODRAVA_FORWARD(AvFormat, avformat_close_input, 1)
CODRAVA_FORWARD(AvFormat, avformat_find_stream_info, 2)
CODRAVA_FORWARD(AvFormat, avformat_free_context, 1)
CODRAVA_FORWARD(AvFormat, avformat_new_stream, 2)
CODRAVA_FORWARD(AvFormat, avformat_open_input, 4)
CODRAVA_FORWARD(AvFormat, avformat_query_codec, 3)
CODRAVA_FORWARD(AvFormat, avformat_seek_file, 6)
CODRAVA_FORWARD(AvFormat, avformat_write_header, 2)
CODRAVA_FORWARD(AvFormat, avio_alloc_context, 7)
CODRAVA_FORWARD(AvFormat, avio_context_free, 1)
CODRAVA_FORWARD(AvFormat, avio_flush, 1)

// libswresample
CODRAVA_FORWARD(SwResample, swr_alloc_set_opts2, 9)
CODRAVA_FORWARD(SwResample, swr_convert, 5)
CODRAVA_FORWARD(SwResample, swr_convert_frame, 3)
CODRAVA_FORWARD(SwResample, swr_free, 1)
CODRAVA_FORWARD(SwResample, swr_get_out_samples, 2)
CODRAVA_FORWARD(SwResample, swr_init, 1)
CODRAVA_FORWARD(SwResample, swr_is_initialized, 1)

// libswscale
CODRAVA_FORWARD(SwScale, sws_freeContext, 1)
CODRAVA_FORWARD(SwScale, sws_getCachedContext, 11)
CODRAVA_FORWARD(SwScale, sws_getCoefficients, 1)
CODRAVA_FORWARD(SwScale, sws_getContext, 10)
CODRAVA_FORWARD(SwScale, sws_isSupportedInput, 1)
CODRAVA_FORWARD(SwScale, sws_isSupportedOutput, 1)
CODRAVA_FORWARD(SwScale, sws_scale, 7)
CODRAVA_FORWARD(SwScale, sws_setColorspaceDetails, 8)

// libass
CODRAVA_FORWARD(Ass, ass_add_font, 4)
CODRAVA_FORWARD(Ass, ass_alloc_event, 1)
CODRAVA_FORWARD(Ass, ass_free_track, 1)
CODRAVA_FORWARD(Ass, ass_library_done, 1)
CODRAVA_FORWARD(Ass, ass_library_init, 0)
CODRAVA_FORWARD(Ass, ass_new_track, 1)
CODRAVA_FORWARD(Ass, ass_process_chunk, 5)
CODRAVA_FORWARD(Ass, ass_process_codec_private, 3)
CODRAVA_FORWARD(Ass, ass_process_data, 3)
CODRAVA_FORWARD(Ass, ass_render_frame, 4)
CODRAVA_FORWARD(Ass, ass_renderer_done, 1)
CODRAVA_FORWARD(Ass, ass_renderer_init, 1)
CODRAVA_FORWARD(Ass, ass_set_fonts, 6)
CODRAVA_FORWARD(Ass, ass_set_frame_size, 3)
CODRAVA_FORWARD(Ass, ass_set_line_spacing, 2)
CODRAVA_FORWARD(Ass, ass_set_message_cb, 3)
