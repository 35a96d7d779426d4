// ALSA's library as the sound output reaches it: the few functions it calls, declared here and
// found at run time, so that the program neither needs ALSA's headers to build nor its library
// to start.
#pragma once

namespace torvel {

struct AlsaPcm;  // the library's snd_pcm_t, only ever pointed to

// The library's values for what the output asks for.
inline constexpr int kAlsaPlayback = 0;       // SND_PCM_STREAM_PLAYBACK
inline constexpr int kAlsaFloatLe = 14;       // SND_PCM_FORMAT_FLOAT_LE
inline constexpr int kAlsaRwInterleaved = 3;  // SND_PCM_ACCESS_RW_INTERLEAVED

struct Alsa {
  int (*pcm_open)(AlsaPcm** pcm, const char* name, int stream, int mode) = nullptr;
  int (*pcm_set_params)(AlsaPcm* pcm, int format, int access, unsigned channels, unsigned rate,
                        int soft_resample, unsigned latency_us) = nullptr;
  int (*pcm_get_params)(AlsaPcm* pcm, unsigned long* buffer_size,
                        unsigned long* period_size) = nullptr;
  long (*pcm_writei)(AlsaPcm* pcm, const void* buffer, unsigned long frames) = nullptr;
  int (*pcm_recover)(AlsaPcm* pcm, int error, int silent) = nullptr;
  int (*pcm_drain)(AlsaPcm* pcm) = nullptr;
  int (*pcm_close)(AlsaPcm* pcm) = nullptr;

  // False when the library or one of the functions is missing. The library is never unloaded:
  // its plugins leave threads and handlers behind that point into it. Its error messages, which
  // it writes to stderr (the game's screen), are dropped from here on.
  bool Load();
};

}  // namespace torvel
