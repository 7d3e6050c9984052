/* Runs ES5 scripts in Duktape, the engine that runs the page runtime in the
 * view, on the build machine:
 *   duk_run DATA SCRIPT...
 * The scripts run in order in one global scope, with print(...) writing a
 * line to standard output and the global templateBytes holding DATA's bytes
 * as a Uint8Array. Exit status 1 on an error or an unreadable file. */
#include <stdio.h>
#include <stdlib.h>

#include "duktape.h"

static duk_ret_t print_line(duk_context *ctx) {
  duk_push_string(ctx, " ");
  duk_insert(ctx, 0);
  duk_join(ctx, duk_get_top(ctx) - 1);
  puts(duk_safe_to_string(ctx, -1));
  return 0;
}

/* Pushes the file's bytes as a fixed buffer; returns its size or -1. */
static long push_file(duk_context *ctx, const char *path) {
  FILE *file = fopen(path, "rb");
  if (!file) return -1;
  fseek(file, 0, SEEK_END);
  long size = ftell(file);
  fseek(file, 0, SEEK_SET);
  void *bytes = duk_push_fixed_buffer(ctx, (duk_size_t)size);
  long got = (long)fread(bytes, 1, (size_t)size, file);
  fclose(file);
  return got == size ? size : -1;
}

int main(int argc, char **argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: duk_run DATA SCRIPT...\n");
    return 2;
  }
  duk_context *ctx = duk_create_heap_default();
  duk_push_c_function(ctx, print_line, DUK_VARARGS);
  duk_put_global_string(ctx, "print");

  long size = push_file(ctx, argv[1]);
  if (size < 0) {
    fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  duk_push_buffer_object(ctx, -1, 0, (duk_size_t)size, DUK_BUFOBJ_UINT8ARRAY);
  duk_put_global_string(ctx, "templateBytes");
  duk_pop(ctx);

  for (int i = 2; i < argc; i++) {
    if (push_file(ctx, argv[i]) < 0) {
      fprintf(stderr, "cannot read %s\n", argv[i]);
      return 1;
    }
    duk_buffer_to_string(ctx, -1);
    duk_push_string(ctx, argv[i]);
    if (duk_pcompile(ctx, 0) != 0 || duk_pcall(ctx, 0) != 0) {
      duk_get_prop_string(ctx, -1, "stack");
      fprintf(stderr, "%s: %s\n", argv[i],
              duk_is_string(ctx, -1) ? duk_get_string(ctx, -1) : duk_safe_to_string(ctx, -2));
      return 1;
    }
    duk_pop(ctx);
  }
  duk_destroy_heap(ctx);
  return 0;
}
