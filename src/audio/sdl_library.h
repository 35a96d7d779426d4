// SDL2 as the audio output reaches it: the library and its functions found at run time.
#pragma once

#include <SDL.h>

#include "quiet_stderr.h"

namespace torvel {

// The SDL functions the sink calls, found in the shared library at run time: a program that
// linked it would load it, and the fifty-odd libraries behind it, before its first screen, and
// would not start at all on a machine without it. The library is never unloaded: SDL leaves
// thread-local data and exit handlers behind that point into it.
struct Sdl {
  decltype(&SDL_LogSetOutputFunction) LogSetOutputFunction = nullptr;
  decltype(&SDL_SetHint) SetHint = nullptr;
  decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
  decltype(&SDL_QuitSubSystem) QuitSubSystem = nullptr;
  decltype(&SDL_OpenAudioDevice) OpenAudioDevice = nullptr;
  decltype(&SDL_PauseAudioDevice) PauseAudioDevice = nullptr;
  decltype(&SDL_CloseAudioDevice) CloseAudioDevice = nullptr;
  decltype(&SDL_LockAudioDevice) LockAudioDevice = nullptr;
  decltype(&SDL_UnlockAudioDevice) UnlockAudioDevice = nullptr;
  decltype(&SDL_TLSCleanup) TLSCleanup = nullptr;  // optional: newer than the rest

  // False when the library or one of the functions it must have is missing.
  bool Load();
};

// A log output for SDL that drops every message.
void IgnoreSdlLog(void*, int, SDL_LogPriority, const char*);

// ALSA writes its errors to stderr on its own, also long after start-up. Only a copy that is
// already loaded, by SDL itself or by what SDL loaded, is told to keep quiet: a machine that
// plays through another server need not load ALSA for nothing. The handle taken here keeps that
// copy, and the handler with it, loaded.
void SilenceAlsa();

}  // namespace torvel
