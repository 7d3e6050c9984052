#pragma once
// Every Node-API function the addon calls, by name. The binding layer looks
// each one up in the process's main executable; there is no import library.

#define WISP_JS_NODE_API_FUNCTIONS(X)    \
  X(napi_get_version)                    \
  X(napi_get_last_error_info)            \
  X(napi_get_undefined)                  \
  X(napi_create_function)                \
  X(napi_set_named_property)             \
  X(napi_get_cb_info)                    \
  X(napi_typeof)                         \
  X(napi_get_value_string_utf8)          \
  X(napi_create_string_utf8)             \
  X(napi_create_error)                   \
  X(napi_throw_error)                    \
  X(napi_throw_type_error)               \
  X(napi_is_exception_pending)           \
  X(napi_get_and_clear_last_exception)   \
  X(napi_call_function)                  \
  X(napi_create_reference)               \
  X(napi_delete_reference)               \
  X(napi_get_reference_value)            \
  X(napi_create_promise)                 \
  X(napi_reject_deferred)                \
  X(napi_set_instance_data)              \
  X(napi_get_instance_data)              \
  X(napi_create_threadsafe_function)     \
  X(napi_call_threadsafe_function)       \
  X(napi_ref_threadsafe_function)        \
  X(napi_unref_threadsafe_function)
