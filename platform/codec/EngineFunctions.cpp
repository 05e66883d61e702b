// The media engine's functions as this library calls them. FFmpeg and libass are opened when
// the library first needs them, not when the program starts: they bring in over a hundred shared
// libraries, and most starts of the program show their window long before any media is read.
#include "platform/deferred-library/DeferredLibrary.h"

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

// The engine declares some functions with allocation and deprecation attributes, which are no
// part of a function's type and so are dropped from the types taken here, as they should be.
#pragma GCC diagnostic ignored "-Wignored-attributes"

namespace {

// Given the handle of libavutil, it looks up av_log_set_level with dlsym on that handle, because
// av_log_set_level is not among the deferred functions declared below. AV_LOG_QUIET silences the
// engine's log for the whole process, since every engine library writes its log through libavutil.
// An engine failure then reaches the program only as a negative return code, which callers such as
// DemuxSource pass to noteEngineFailure.
void quieten(void* avutil)
{
    // No engine text reaches the program's output: failures show only as results.
    auto setLevel = reinterpret_cast<decltype(&av_log_set_level)>(dlsym(avutil, "av_log_set_level"));
    // A libavutil without the symbol keeps its own log level; quieten returns nothing, so a
    // missing setter cannot make the opening of the library fail.
    if (setLevel)
        setLevel(AV_LOG_QUIET);
}

// The names the build found (see this folder's build file).
platform::DeferredLibrary g_avutil(CODRAVA_SONAME_AVUTIL, quieten);
// Every library logs through libavutil, so it is quietened before any other hands out a function.
void quietenFirst(void*) { g_avutil.open(); }
// Each of the four libraries that log through libavutil gets quietenFirst, which opens g_avutil
// and so quietens the log before that library's own functions are handed out. g_avutil is defined
// before them in this one file and so is constructed first. libavcodec supplies the decoder and
// packet calls: DemuxSource::openDecoder uses avcodec_find_decoder, avcodec_alloc_context3,
// avcodec_parameters_to_context and avcodec_open2, and packetsLength uses av_packet_alloc,
// av_packet_unref and av_packet_free. The number after each name below is that function's count of
// parameters; for example, avcodec_open2 takes 3.
platform::DeferredLibrary g_avcodec(CODRAVA_SONAME_AVCODEC, quietenFirst);
// libavformat supplies the container and byte I/O calls. DemuxSource opens with
// avformat_alloc_context, avformat_open_input and avformat_find_stream_info, reads with
// av_read_frame, and seeks with avformat_seek_file, falling back to av_seek_frame. It counts bare
// frames through avio_seek, avio_read and avio_size on its open stream. For writing, this library
// also hands out avformat_alloc_output_context2, avformat_write_header, av_interleaved_write_frame
// and av_write_trailer.
platform::DeferredLibrary g_avformat(CODRAVA_SONAME_AVFORMAT, quietenFirst);
// libswresample converts the sample format, rate and channel layout of sound; swr_alloc_set_opts2
// takes the output and input layout, format and rate in a single call, which is why it has 9
// parameters.
platform::DeferredLibrary g_swresample(CODRAVA_SONAME_SWRESAMPLE, quietenFirst);
// libswscale converts pictures between pixel formats and sizes. sws_getCachedContext returns the
// given context again when its parameters are unchanged; otherwise it frees that context and makes
// a new one.
platform::DeferredLibrary g_swscale(CODRAVA_SONAME_SWSCALE, quietenFirst);
// libass takes no callback because it does not log through libavutil; its messages are routed by
// ass_set_message_cb, declared below. It renders subtitle tracks into bitmaps: ass_library_init
// and ass_renderer_init create the library and renderer that ass_new_track, ass_process_chunk and
// ass_render_frame work on, and ass_renderer_done and ass_library_done free them.
platform::DeferredLibrary g_ass(CODRAVA_SONAME_ASS);

} // namespace

// libavutil
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_aes_alloc, 0)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_aes_crypt, 6)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_aes_init, 4)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_audio_fifo_alloc, 3)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_audio_fifo_free, 1)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_audio_fifo_read, 3)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_audio_fifo_size, 1)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_audio_fifo_write, 3)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_channel_layout_check, 1)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_channel_layout_compare, 2)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_channel_layout_copy, 2)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_channel_layout_default, 2)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_channel_layout_from_mask, 2)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_channel_layout_uninit, 1)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_dict_free, 1)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_dict_get, 4)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_dict_set, 4)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_display_rotation_get, 1)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_find_nearest_q_idx, 2)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_frame_alloc, 0)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_frame_apply_cropping, 2)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_frame_clone, 1)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_frame_copy, 2)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_frame_copy_props, 2)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_frame_free, 1)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_frame_get_buffer, 2)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_frame_make_writable, 1)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_frame_move_ref, 2)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_frame_ref, 2)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_frame_unref, 1)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_free, 1)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_freep, 1)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_get_packed_sample_fmt, 1)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_get_planar_sample_fmt, 1)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_image_fill_arrays, 7)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_malloc, 1)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_mallocz, 1)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_opt_set_double, 4)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_opt_set_int, 4)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_pix_fmt_count_planes, 1)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_pix_fmt_desc_get, 1)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_realloc_array, 3)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_rescale, 3)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_rescale_q, 3)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_rescale_q_rnd, 4)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_samples_alloc_array_and_samples, 6)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_samples_copy, 7)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_samples_set_silence, 5)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_sha_alloc, 0)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_sha_final, 2)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_sha_init, 2)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_sha_update, 3)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_strcasecmp, 2)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_strdup, 1)
PLATFORM_DEFERRED_FUNCTION(g_avutil, av_strerror, 3)

// libavcodec
PLATFORM_DEFERRED_FUNCTION(g_avcodec, av_get_bits_per_sample, 1)
PLATFORM_DEFERRED_FUNCTION(g_avcodec, av_new_packet, 2)
PLATFORM_DEFERRED_FUNCTION(g_avcodec, av_packet_alloc, 0)
PLATFORM_DEFERRED_FUNCTION(g_avcodec, av_packet_free, 1)
PLATFORM_DEFERRED_FUNCTION(g_avcodec, av_packet_rescale_ts, 3)
PLATFORM_DEFERRED_FUNCTION(g_avcodec, av_packet_unref, 1)
PLATFORM_DEFERRED_FUNCTION(g_avcodec, avcodec_alloc_context3, 1)
PLATFORM_DEFERRED_FUNCTION(g_avcodec, avcodec_decode_subtitle2, 4)
PLATFORM_DEFERRED_FUNCTION(g_avcodec, avcodec_descriptor_get, 1)
PLATFORM_DEFERRED_FUNCTION(g_avcodec, avcodec_encode_subtitle, 4)
PLATFORM_DEFERRED_FUNCTION(g_avcodec, avcodec_find_best_pix_fmt_of_list, 4)
PLATFORM_DEFERRED_FUNCTION(g_avcodec, avcodec_find_decoder, 1)
PLATFORM_DEFERRED_FUNCTION(g_avcodec, avcodec_find_encoder, 1)
PLATFORM_DEFERRED_FUNCTION(g_avcodec, avcodec_find_encoder_by_name, 1)
PLATFORM_DEFERRED_FUNCTION(g_avcodec, avcodec_flush_buffers, 1)
PLATFORM_DEFERRED_FUNCTION(g_avcodec, avcodec_free_context, 1)
PLATFORM_DEFERRED_FUNCTION(g_avcodec, avcodec_get_name, 1)
PLATFORM_DEFERRED_FUNCTION(g_avcodec, avcodec_open2, 3)
PLATFORM_DEFERRED_FUNCTION(g_avcodec, avcodec_parameters_alloc, 0)
PLATFORM_DEFERRED_FUNCTION(g_avcodec, avcodec_parameters_copy, 2)
PLATFORM_DEFERRED_FUNCTION(g_avcodec, avcodec_parameters_free, 1)
PLATFORM_DEFERRED_FUNCTION(g_avcodec, avcodec_parameters_from_context, 2)
PLATFORM_DEFERRED_FUNCTION(g_avcodec, avcodec_parameters_to_context, 2)
PLATFORM_DEFERRED_FUNCTION(g_avcodec, avcodec_receive_frame, 2)
PLATFORM_DEFERRED_FUNCTION(g_avcodec, avcodec_receive_packet, 2)
PLATFORM_DEFERRED_FUNCTION(g_avcodec, avcodec_send_frame, 2)
PLATFORM_DEFERRED_FUNCTION(g_avcodec, avcodec_send_packet, 2)
PLATFORM_DEFERRED_FUNCTION(g_avcodec, avsubtitle_free, 1)

// libavformat
PLATFORM_DEFERRED_FUNCTION(g_avformat, av_codec_get_id, 2)
PLATFORM_DEFERRED_FUNCTION(g_avformat, av_codec_get_tag2, 3)
PLATFORM_DEFERRED_FUNCTION(g_avformat, av_guess_format, 3)
PLATFORM_DEFERRED_FUNCTION(g_avformat, av_interleaved_write_frame, 2)
PLATFORM_DEFERRED_FUNCTION(g_avformat, av_read_frame, 2)
PLATFORM_DEFERRED_FUNCTION(g_avformat, av_seek_frame, 4)
PLATFORM_DEFERRED_FUNCTION(g_avformat, av_stream_get_side_data, 3)
PLATFORM_DEFERRED_FUNCTION(g_avformat, av_write_trailer, 1)
PLATFORM_DEFERRED_FUNCTION(g_avformat, avformat_alloc_context, 0)
PLATFORM_DEFERRED_FUNCTION(g_avformat, avformat_alloc_output_context2, 4)
PLATFORM_DEFERRED_FUNCTION(g_avformat, avformat_close_input, 1)
PLATFORM_DEFERRED_FUNCTION(g_avformat, avformat_find_stream_info, 2)
PLATFORM_DEFERRED_FUNCTION(g_avformat, avformat_free_context, 1)
PLATFORM_DEFERRED_FUNCTION(g_avformat, avformat_new_stream, 2)
PLATFORM_DEFERRED_FUNCTION(g_avformat, avformat_open_input, 4)
PLATFORM_DEFERRED_FUNCTION(g_avformat, avformat_query_codec, 3)
PLATFORM_DEFERRED_FUNCTION(g_avformat, avformat_seek_file, 6)
PLATFORM_DEFERRED_FUNCTION(g_avformat, avformat_write_header, 2)
PLATFORM_DEFERRED_FUNCTION(g_avformat, avio_alloc_context, 7)
PLATFORM_DEFERRED_FUNCTION(g_avformat, avio_context_free, 1)
PLATFORM_DEFERRED_FUNCTION(g_avformat, avio_flush, 1)
PLATFORM_DEFERRED_FUNCTION(g_avformat, avio_read, 3)
PLATFORM_DEFERRED_FUNCTION(g_avformat, avio_seek, 3)
PLATFORM_DEFERRED_FUNCTION(g_avformat, avio_size, 1)

// libswresample
PLATFORM_DEFERRED_FUNCTION(g_swresample, swr_alloc_set_opts2, 9)
PLATFORM_DEFERRED_FUNCTION(g_swresample, swr_convert, 5)
PLATFORM_DEFERRED_FUNCTION(g_swresample, swr_convert_frame, 3)
PLATFORM_DEFERRED_FUNCTION(g_swresample, swr_free, 1)
PLATFORM_DEFERRED_FUNCTION(g_swresample, swr_get_out_samples, 2)
PLATFORM_DEFERRED_FUNCTION(g_swresample, swr_init, 1)
PLATFORM_DEFERRED_FUNCTION(g_swresample, swr_is_initialized, 1)

// libswscale
PLATFORM_DEFERRED_FUNCTION(g_swscale, sws_freeContext, 1)
PLATFORM_DEFERRED_FUNCTION(g_swscale, sws_getCachedContext, 11)
PLATFORM_DEFERRED_FUNCTION(g_swscale, sws_getCoefficients, 1)
PLATFORM_DEFERRED_FUNCTION(g_swscale, sws_getContext, 10)
PLATFORM_DEFERRED_FUNCTION(g_swscale, sws_isSupportedInput, 1)
PLATFORM_DEFERRED_FUNCTION(g_swscale, sws_isSupportedOutput, 1)
PLATFORM_DEFERRED_FUNCTION(g_swscale, sws_scale, 7)
PLATFORM_DEFERRED_FUNCTION(g_swscale, sws_setColorspaceDetails, 8)

// libass
PLATFORM_DEFERRED_FUNCTION(g_ass, ass_add_font, 4)
PLATFORM_DEFERRED_FUNCTION(g_ass, ass_alloc_event, 1)
PLATFORM_DEFERRED_FUNCTION(g_ass, ass_free_track, 1)
PLATFORM_DEFERRED_FUNCTION(g_ass, ass_library_done, 1)
PLATFORM_DEFERRED_FUNCTION(g_ass, ass_library_init, 0)
PLATFORM_DEFERRED_FUNCTION(g_ass, ass_new_track, 1)
PLATFORM_DEFERRED_FUNCTION(g_ass, ass_process_chunk, 5)
PLATFORM_DEFERRED_FUNCTION(g_ass, ass_process_codec_private, 3)
PLATFORM_DEFERRED_FUNCTION(g_ass, ass_process_data, 3)
PLATFORM_DEFERRED_FUNCTION(g_ass, ass_render_frame, 4)
PLATFORM_DEFERRED_FUNCTION(g_ass, ass_renderer_done, 1)
PLATFORM_DEFERRED_FUNCTION(g_ass, ass_renderer_init, 1)
PLATFORM_DEFERRED_FUNCTION(g_ass, ass_set_fonts, 6)
PLATFORM_DEFERRED_FUNCTION(g_ass, ass_set_frame_size, 3)
PLATFORM_DEFERRED_FUNCTION(g_ass, ass_set_line_spacing, 2)
PLATFORM_DEFERRED_FUNCTION(g_ass, ass_set_message_cb, 3)
