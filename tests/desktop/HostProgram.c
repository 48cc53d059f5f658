/* A host as the colour manager's hosts are: a plain C program that knows only pravex.h. It
 * loads the library with dlopen, calls VCMSDLL with buffers it filled beforehand, and prints
 * the result and what the buffers and the flag hold afterwards.
 * Usage: desktop_host LIBRARY HOST-FOLDER TABLE-FOLDER */

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#include "pravex.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: desktop_host LIBRARY HOST-FOLDER TABLE-FOLDER\n");
    return 2;
  }
  void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (library == NULL) {
    fprintf(stderr, "%s\n", dlerror());
    return 2;
  }
  __typeof__(VCMSDLL)* entry = (__typeof__(VCMSDLL)*)dlsym(library, "VCMSDLL");
  if (entry == NULL) {
    fprintf(stderr, "no VCMSDLL\n");
    return 2;
  }
  char input[256] = "untouched", display[256] = "untouched", output[256] = "untouched";
  int32_t changed = 7;
  const int32_t result = entry(argv[2], argv[3], input, display, output, &changed);
  printf("result %d\ninput %s\ndisplay %s\noutput %s\nchanged %d\n", (int)result, input, display,
         output, (int)changed);
  dlclose(library);
  return 0;
}
