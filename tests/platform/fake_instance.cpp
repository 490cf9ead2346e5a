// Stands in for a second running player: it stays until it is ended, so a test can read
// the arguments it was started with from /proc.
#include <unistd.h>

int main() {
  for (int i = 0; i < 600; ++i) sleep(1);
  return 0;
}
