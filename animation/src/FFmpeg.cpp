/*
 * Opens FFmpeg's four libraries, looks up each listed function by name and keeps the filled table
 * for the whole process, so callers on several threads share one load; a load that throws leaves
 * the once_flag unset, and the next call tries again.
 */
#include "FFmpeg.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include <rot3d/platform/Errors.h>

namespace rot3d::animation {
namespace {

#define ROT3D_STRING(x) #x
// The extra step through ROT3D_STRING expands the version macro before it is quoted: major 58
// gives "libavutil.so.58".
#define ROT3D_SONAME(library, major) "lib" #library ".so." ROT3D_STRING(major)

struct TLibraries {
  void* avutil = Open(ROT3D_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR));
  void* avcodec = Open(ROT3D_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR));
  void* avformat = Open(ROT3D_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR));
  void* swscale = Open(ROT3D_SONAME(swscale, LIBSWSCALE_VERSION_MAJOR));

  static void* Open(const char* soname) {
    // RTLD_NOW resolves the library's functions here, so a missing dependency fails at loading
    // instead of in mid-encoding.
    void* library = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library) throw platform::Exception(std::string("MP4 needs FFmpeg's ") + soname + ": " + ::dlerror());
    return library;
  }
};

template <class F>
void Find(void* library, const char* name, F& function) {
  function = reinterpret_cast<F>(::dlsym(library, name));
  if (!function) throw platform::Exception(std::string("MP4: FFmpeg has no ") + name);
}

TFFmpeg Load() {
  const TLibraries libraries;  // kept loaded for the rest of the process
  TFFmpeg f;
#define ROT3D_FFMPEG_FIND(library, name) Find(libraries.library, #name, f.name);
  ROT3D_FFMPEG_FUNCTIONS(ROT3D_FFMPEG_FIND)
#undef ROT3D_FFMPEG_FIND
  f.av_log_set_level(AV_LOG_ERROR);
  return f;
}

}  // namespace

const TFFmpeg& FFmpeg() {
  static std::once_flag once;
  static TFFmpeg loaded;
  std::call_once(once, [] { loaded = Load(); });
  return loaded;
}

}  // namespace rot3d::animation
