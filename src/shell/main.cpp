// PLACEHOLDER: the terminal start-up is not built yet.
int main() {
  return 0;
}
