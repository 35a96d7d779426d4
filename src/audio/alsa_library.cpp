/*
 * Looks the library's functions up in turn and stops at the first failure, so the pointers may be
 * called only after Load returns true.
 */
#include "alsa_library.h"

#include <dlfcn.h>

#include "run_time_symbols.h"

namespace torvel {

bool Alsa::Load() {
  // RTLD_NOW makes an unresolvable symbol fail here, with a null handle, not in a later call.
  void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return false;
  SilenceAlsaErrors(library);
  return Resolve(library, "snd_pcm_open", pcm_open) &&
         Resolve(library, "snd_pcm_set_params", pcm_set_params) &&
         Resolve(library, "snd_pcm_get_params", pcm_get_params) &&
         Resolve(library, "snd_pcm_writei", pcm_writei) &&
         Resolve(library, "snd_pcm_recover", pcm_recover) &&
         Resolve(library, "snd_pcm_drain", pcm_drain) &&
         Resolve(library, "snd_pcm_close", pcm_close);
}

}  // namespace torvel
