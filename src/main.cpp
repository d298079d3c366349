// Placeholder until the terminal console exists.
int main() {
  return 0;
}
