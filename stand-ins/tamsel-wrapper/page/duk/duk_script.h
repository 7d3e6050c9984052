/* Small pieces that every Duktape host of the page runtime needs: the page
 * host of the Tamsel wrapper stand-in and the card's Duktape test runner. */
#ifndef DUK_SCRIPT_H
#define DUK_SCRIPT_H

#include <stddef.h>

#include "duktape.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Compiles and runs an ES5 source in the global scope under the given file
 * name. Returns 0 with the script's result pushed, or nonzero with the
 * error's stack text (or its message) pushed as a string. */
int duk_script_run(duk_context *ctx, const char *source, size_t length, const char *name);

/* Pushes a copy of the bytes as a Uint8Array. */
void duk_script_push_bytes(duk_context *ctx, const void *bytes, size_t length);

/* Replaces the error at the top of the stack by its stack text, or by its
 * string form when it has none. */
void duk_script_error_text(duk_context *ctx);

#ifdef __cplusplus
}
#endif

#endif
