// The address checker's settings for both fuzz targets; ASAN_OPTIONS still overrides them.
// A freed block waits in a quarantine, 256 MB of them by default, so that a use after its free
// is caught. A run of either target frees only blocks of that run (the game's strings and lists,
// the harnesses' buffers are kept from one input to the next) and libFuzzer's copies of the
// inputs: tens of thousands of them still fit in 16 MB, so a use after a free within a run is
// caught all the same, without cycling through the default's fresh memory.
extern "C" const char* __asan_default_options();

extern "C" const char* __asan_default_options() {
  return "quarantine_size_mb=16";
}
