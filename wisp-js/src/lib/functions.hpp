#pragma once
// The three functions that the JavaScript side calls.

#include "napi/function.hpp"

namespace wisp_js {

// connect(address, onLine): opens a new connection to the hub and hands every
// line received on it to onLine.
napi::Outcome connect(const napi::Arguments& arguments);
// send(message): writes the text unchanged over the current connection,
// after the texts of the calls before it, without waiting for the pipe.
napi::Outcome send(const napi::Arguments& arguments);
// destroy(): stops the delivery of received lines; the connection stays open.
napi::Outcome destroy(const napi::Arguments& arguments);

}  // namespace wisp_js
