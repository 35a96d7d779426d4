/*
 * Binds SDL2's functions at run time and silences its log and ALSA's messages; the pointers may be
 * relied on only after Load() has returned true.
 */
#include "sdl_library.h"

#include <dlfcn.h>

#include "run_time_symbols.h"

namespace torvel {

bool Sdl::Load() {
  void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    return false;
  }
  // Left out of the result: Load() can succeed without it, so callers test this pointer for null.
  Resolve(library, "SDL_TLSCleanup", TLSCleanup);
  return Resolve(library, "SDL_LogSetOutputFunction", LogSetOutputFunction) &&
         Resolve(library, "SDL_SetHint", SetHint) &&
         Resolve(library, "SDL_InitSubSystem", InitSubSystem) &&
         Resolve(library, "SDL_QuitSubSystem", QuitSubSystem) &&
         Resolve(library, "SDL_OpenAudioDevice", OpenAudioDevice) &&
         Resolve(library, "SDL_PauseAudioDevice", PauseAudioDevice) &&
         Resolve(library, "SDL_CloseAudioDevice", CloseAudioDevice) &&
         Resolve(library, "SDL_LockAudioDevice", LockAudioDevice) &&
         Resolve(library, "SDL_UnlockAudioDevice", UnlockAudioDevice);
}

void IgnoreSdlLog(void*, int, SDL_LogPriority, const char*) {}

void SilenceAlsa() {
  // This finds nothing until ALSA is in the process, so a call made before SDL loads it has to be
  // repeated afterwards.
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (alsa == nullptr) {
    return;
  }
  SilenceAlsaErrors(alsa);
}

}  // namespace torvel
