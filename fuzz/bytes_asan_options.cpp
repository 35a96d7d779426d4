// The address checker's settings for the byte-level target; ASAN_OPTIONS still overrides them.
// A freed block waits in a quarantine, 256 MB of them by default, so that a use after its free
// is caught. The decoder and the conversion free nothing and the harness keeps its buffers from
// one input to the next: what passes through are libFuzzer's copies of the inputs and its
// corpus weights, tens of thousands of which still fit in 16 MB. Cycling through the default's
// fresh memory cost page faults and cache misses that halved the runs on a loaded machine.
extern "C" const char* __asan_default_options();

extern "C" const char* __asan_default_options() {
  return "quarantine_size_mb=16";
}
