/* A host built against the installed library: the spaces of the installed printer profile. */
#include <stdio.h>

#include <pravex.h>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  int32_t data = 0, connection = 0;
  const int32_t ok = GetProfileColorSpace(argv[1], &data, &connection);
  printf("%d %d %d\n", (int)ok, (int)data, (int)connection);
  return ok == 1 ? 0 : 1;
}
