#include "sdl_library.h"

#include <dlfcn.h>

#include <cstring>

namespace torvel {
namespace {

// The symbol `name` in `library` as a function pointer of type `Function`, or null.
template <typename Function>
bool Resolve(void* library, const char* name, Function& function) {
  void* symbol = dlsym(library, name);
  static_assert(sizeof symbol == sizeof function);
  std::memcpy(&function, &symbol, sizeof function);
  return symbol != nullptr;
}

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

bool Sdl::Load() {
  void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    return false;
  }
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
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (alsa == nullptr) {
    return;
  }
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  int (*set)(Handler) = nullptr;
  if (Resolve(alsa, "snd_lib_error_set_handler", set)) {
    set(&IgnoreAlsaError);
  }
}

}  // namespace torvel
