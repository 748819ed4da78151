/*
 * Builds a table of FFmpeg function pointers from a single list of library and function pairs. The
 * list is expanded twice with different macros: here into the typed members of TFFmpeg, and in the
 * loader into one symbol lookup for each member, so the two cannot get out of step. Callers take
 * the table from FFmpeg() and call through its members, which needs no linking against the
 * libraries. The headers are still needed to compile, as the types, constants and version numbers
 * come from them.
 */
#pragma once
// FFmpeg's libraries, loaded when the first MP4 is written: with their own dependencies
// they are over a hundred shared libraries, which every program that links the animations
// (the render command, the Python module) would otherwise map at its start. The functions
// keep their declared types; the libraries are found by the names of the versions the
// headers describe.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace rot3d::animation {

// Each entry is X(library, function). The library has to be a member of TLibraries, because the
// loader expands it to libraries.library, and the function has to be a real one declared by the
// headers above, as a macro or inline function has no symbol to find. For example, X(swscale,
// sws_scale) becomes the member sws_scale and the lookup Find(libraries.swscale, "sws_scale",
// f.sws_scale). One entry that cannot be found makes FFmpeg() throw, even for a caller that needs
// only the others. The entries have no separators, so X supplies its own semicolon.
#define ROT3D_FFMPEG_FUNCTIONS(X)                                                                                  \
  X(avutil, av_malloc)                                                                                             \
  X(avutil, av_free)                                                                                               \
  X(avutil, av_freep)                                                                                              \
  X(avutil, av_strerror)                                                                                           \
  X(avutil, av_log_set_level)                                                                                      \
  X(avutil, av_d2q)                                                                                                \
  X(avutil, av_opt_set)                                                                                            \
  X(avutil, av_opt_set_double)                                                                                     \
  X(avutil, av_frame_alloc)                                                                                        \
  X(avutil, av_frame_free)                                                                                         \
  X(avutil, av_frame_get_buffer)                                                                                   \
  X(avutil, av_frame_make_writable)                                                                                \
  X(avcodec, avcodec_find_encoder)                                                                                 \
  X(avcodec, avcodec_find_encoder_by_name)                                                                         \
  X(avcodec, avcodec_alloc_context3)                                                                               \
  X(avcodec, avcodec_free_context)                                                                                 \
  X(avcodec, avcodec_open2)                                                                                        \
  X(avcodec, avcodec_parameters_from_context)                                                                      \
  X(avcodec, avcodec_send_frame)                                                                                   \
  X(avcodec, avcodec_receive_packet)                                                                               \
  X(avcodec, av_packet_alloc)                                                                                      \
  X(avcodec, av_packet_free)                                                                                       \
  X(avcodec, av_packet_rescale_ts)                                                                                 \
  X(avformat, avformat_alloc_output_context2)                                                                      \
  X(avformat, avformat_free_context)                                                                               \
  X(avformat, avformat_new_stream)                                                                                 \
  X(avformat, avformat_write_header)                                                                               \
  X(avformat, av_interleaved_write_frame)                                                                          \
  X(avformat, av_write_trailer)                                                                                    \
  X(avformat, avio_alloc_context)                                                                                  \
  X(avformat, avio_context_free)                                                                                   \
  X(avformat, avio_flush)                                                                                          \
  X(swscale, sws_getContext)                                                                                       \
  X(swscale, sws_freeContext)                                                                                      \
  X(swscale, sws_scale)

// The members are null until the loader fills them, and it returns a table only after every lookup
// has succeeded, so one obtained from FFmpeg() has no null member. Copying the table copies
// addresses only; they stay valid because the libraries are not closed.
struct TFFmpeg {
// decltype does not evaluate &::name, so it takes the declared type without a reference for the
// linker to resolve. The leading :: names FFmpeg's global function, not the member being declared.
#define ROT3D_FFMPEG_POINTER(library, name) decltype(&::name) name = nullptr;
  ROT3D_FFMPEG_FUNCTIONS(ROT3D_FFMPEG_POINTER)
#undef ROT3D_FFMPEG_POINTER
};

// The loaded functions, loaded at the first call. Raises platform::Exception naming the
// library or function that could not be found.
const TFFmpeg& FFmpeg();

}  // namespace rot3d::animation
