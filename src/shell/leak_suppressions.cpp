// Sanitizer builds only. ncurses keeps the screen it began to set up when newterm fails on an
// unknown terminal type and gives no way to free it; the program ends right after with its
// message, so the leak checker is told to expect that one allocation and nothing else.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:new_prescr\n";
}
