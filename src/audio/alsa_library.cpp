#include "alsa_library.h"

#include <dlfcn.h>

#include <cstring>

namespace torvel {
namespace {

template <typename Function>
bool Resolve(void* library, const char* name, Function& function) {
  void* symbol = dlsym(library, name);
  static_assert(sizeof symbol == sizeof function);
  std::memcpy(&function, &symbol, sizeof function);
  return symbol != nullptr;
}

void IgnoreError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

bool Alsa::Load() {
  void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return false;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  int (*set_handler)(Handler) = nullptr;
  if (Resolve(library, "snd_lib_error_set_handler", set_handler)) set_handler(&IgnoreError);
  return Resolve(library, "snd_pcm_open", pcm_open) &&
         Resolve(library, "snd_pcm_set_params", pcm_set_params) &&
         Resolve(library, "snd_pcm_get_params", pcm_get_params) &&
         Resolve(library, "snd_pcm_writei", pcm_writei) &&
         Resolve(library, "snd_pcm_recover", pcm_recover) &&
         Resolve(library, "snd_pcm_drain", pcm_drain) &&
         Resolve(library, "snd_pcm_close", pcm_close);
}

}  // namespace torvel
