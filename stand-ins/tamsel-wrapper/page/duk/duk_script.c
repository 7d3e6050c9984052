/*
 * Runs scripts and pushes byte copies on a Duktape value stack; each helper leaves its single
 * result, or an error text, on top of the stack.
 */
#include "duk_script.h"

#include <string.h>

void duk_script_error_text(duk_context *ctx) {
  if (duk_is_error(ctx, -1)) {
    duk_get_prop_string(ctx, -1, "stack");
    if (duk_is_string(ctx, -1)) {
      /* Drops the error object beneath its stack text, so only the text stays on top. */
      duk_remove(ctx, -2);
      return;
    }
    duk_pop(ctx);
  }
  duk_safe_to_string(ctx, -1);
}

int duk_script_run(duk_context *ctx, const char *source, size_t length, const char *name) {
  duk_push_lstring(ctx, source, length);
  duk_push_string(ctx, name);
  if (duk_pcompile(ctx, 0) != 0 || duk_pcall(ctx, 0) != 0) {
    duk_script_error_text(ctx);
    return 1;
  }
  return 0;
}

void duk_script_push_bytes(duk_context *ctx, const void *bytes, size_t length) {
  void *copy = duk_push_fixed_buffer(ctx, length);
  if (length > 0) memcpy(copy, bytes, length);
  duk_push_buffer_object(ctx, -1, 0, length, DUK_BUFOBJ_UINT8ARRAY);
  /* Removes the plain buffer and leaves only the Uint8Array view, which holds the buffer itself. */
  duk_remove(ctx, -2);
}
