/* Runs ES5 scripts in Duktape, the engine that runs the page runtime in the
 * view, on the build machine:
 *   duk_run DATA SCRIPT...
 * The scripts run in order in one global scope, with print(...) writing a
 * line to standard output and the global templateBytes holding DATA's bytes
 * as a Uint8Array. Exit status 1 on an error or an unreadable file. */
#include <stdio.h>
#include <stdlib.h>

#include "duk_script.h"

static duk_ret_t print_line(duk_context *ctx) {
  duk_push_string(ctx, " ");
  duk_insert(ctx, 0);
  duk_join(ctx, duk_get_top(ctx) - 1);
  puts(duk_safe_to_string(ctx, -1));
  return 0;
}

/* The file's bytes in a new allocation, or NULL. */
static char *read_file(const char *path, size_t *size) {
  FILE *file = fopen(path, "rb");
  if (!file) return NULL;
  fseek(file, 0, SEEK_END);
  long length = ftell(file);
  fseek(file, 0, SEEK_SET);
  char *bytes = length >= 0 ? malloc((size_t)length + 1) : NULL;
  if (bytes && fread(bytes, 1, (size_t)length, file) != (size_t)length) {
    free(bytes);
    bytes = NULL;
  }
  fclose(file);
  *size = (size_t)length;
  return bytes;
}

int main(int argc, char **argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: duk_run DATA SCRIPT...\n");
    return 2;
  }
  duk_context *ctx = duk_create_heap_default();
  duk_push_c_function(ctx, print_line, DUK_VARARGS);
  duk_put_global_string(ctx, "print");

  for (int i = 1; i < argc; i++) {
    size_t size = 0;
    char *bytes = read_file(argv[i], &size);
    if (!bytes) {
      fprintf(stderr, "cannot read %s\n", argv[i]);
      return 1;
    }
    if (i == 1) {
      duk_script_push_bytes(ctx, bytes, size);
      duk_put_global_string(ctx, "templateBytes");
    } else if (duk_script_run(ctx, bytes, size, argv[i]) != 0) {
      fprintf(stderr, "%s: %s\n", argv[i], duk_get_string(ctx, -1));
      return 1;
    } else {
      duk_pop(ctx);
    }
    free(bytes);
  }
  duk_destroy_heap(ctx);
  return 0;
}
