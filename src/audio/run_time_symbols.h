// Functions of a library loaded at run time (dlopen), shared by the outputs that load one.
#pragma once

#include <dlfcn.h>

#include <cstring>

namespace torvel {

// The symbol `name` in `library` as a function pointer of type `Function`, or null.
template <typename Function>
bool Resolve(void* library, const char* name, Function& function) {
  void* symbol = dlsym(library, name);
  static_assert(sizeof symbol == sizeof function);
  std::memcpy(&function, &symbol, sizeof function);
  return symbol != nullptr;
}

namespace run_time_detail {
inline void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
}  // namespace run_time_detail

// ALSA's error messages, which it writes to stderr (the game's screen), dropped from here on.
inline void SilenceAlsaErrors(void* alsa_library) {
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  int (*set_handler)(Handler) = nullptr;
  if (Resolve(alsa_library, "snd_lib_error_set_handler", set_handler)) {
    set_handler(&run_time_detail::IgnoreAlsaError);
  }
}

}  // namespace torvel
