/*
 * Builds a fixed set of named bus lines, each a message written out as JSON, covering the kinds
 * the bus carries: host requests with settings, track, a long lyric, progress and state payloads,
 * one request towards the widget's port, a response, an error response and a port registration.
 * The host requests share one helper that fixes the first field and the port and takes only the id
 * and payload. The benches read these lines to time parsing and writing per line, and hub_bench
 * takes the "settings" line as the request of every round trip.
 */
#include "corpus.hpp"

#include <cstdio>

#include "wisp/json.hpp"
#include "wisp/message.hpp"

namespace {

namespace json = wisp::json;

// Every host request goes to the same port with the same first field; only `id` and the payload
// differ, so ids 1 to 5 keep the lines apart.
std::string host_request(int id, json::Object payload) {
  return wisp::Message{wisp::Request{1, "LyricWidgetProgram", id, std::move(payload)}}.to_json();
}

// A timed lyric of 100 lines, Chinese and English, one "[mm:ss.xx]text" per line.
std::string lyric_text() {
  // Eight texts, cycled by i % 8, so the 100 lines repeat them twelve times and then the first
  // four once more.
  static const char* const lines[] = {
      "\xE6\x95\x85\xE4\xBA\x8B\xE7\x9A\x84\xE5\xB0\x8F\xE9\xBB\x84\xE8\x8A\xB1",
      "\xE4\xBB\x8E\xE5\x87\xBA\xE7\x94\x9F\xE9\x82\xA3\xE5\xB9\xB4\xE5\xB0\xB1\xE9\xA3\x98\xE7\x9D\x80",
      "And the night is young, the city lights are calling",
      "\xE7\xAB\xA5\xE5\xB9\xB4\xE7\x9A\x84\xE8\x8D\xA1\xE7\xA7\x8B\xE5\x8D\x83 \xE9\x9A\x8F\xE8\xAE\xB0\xE5\xBF\x86\xE4\xB8\x80\xE7\x9B\xB4\xE6\x99\x83\xE5\x88\xB0\xE7\x8E\xB0\xE5\x9C\xA8",
      "I keep \"humming\" the melody we used to know",
      "Re So So Si Do Si La",
      "\xE5\x90\xB9\xE7\x9D\x80\xE5\x89\x8D\xE5\xA5\x8F \xE6\x9C\x9B\xE7\x9D\x80\xE5\xA4\xA9\xE7\xA9\xBA",
      "(Ooh) we were dancing in the rain",
  };
  std::string text;
  for (int i = 0; i < 100; ++i) {
    char stamp[16];
    // Stamps are 317 centiseconds apart from 1234 on. For i = 0, 1234 gives 0 minutes, 12 seconds
    // and 34 centiseconds, "[00:12.34]"; for i = 99, 32617 gives "[05:26.17]", so minutes stay in
    // two digits and the 10-character stamp fits in 16 bytes.
    int centis = 1234 + i * 317;
    std::snprintf(stamp, sizeof stamp, "[%02d:%02d.%02d]", centis / 6000, centis / 100 % 60, centis % 100);
    text += stamp;
    text += lines[i % 8];
    text += '\n';
  }
  return text;
}

}  // namespace

// A new vector on each call. The names are unique: message_bench builds benchmark names from them
// and hub_bench looks one up by name.
std::vector<CorpusLine> bus_corpus() {
  return {
      {"settings", host_request(1, {{"action", "update_settings"}, {"enabled", true}, {"showMode", "both"}, {"theme", "auto"}})},
      {"track", host_request(2, {{"action", "update_track"},
                                 {"trackId", "1974443814"},
                                 {"title", "\xE6\x99\xB4\xE5\xA4\xA9"},
                                 {"artist", "\xE5\x91\xA8\xE6\x9D\xB0\xE4\xBC\xA6"}})},
      {"lyric", host_request(3, {{"action", "update_lyric"}, {"trackId", "1974443814"}, {"lyric", lyric_text()}})},
      {"progress", host_request(4, {{"action", "update_progress"}, {"trackId", "1974443814"}, {"progress", 83512.25}})},
      {"state", host_request(5, {{"action", "update_state"},
                                 {"mutate", json::Object{{"canNext", true},
                                                         {"canPlay", true},
                                                         {"canPrevious", true},
                                                         {"isCollected", false},
                                                         {"isPlaying", true}}}})},
      {"ui_request", wisp::Message{wisp::Request{0, "LyricWidgetMain", 17, R"({"action":"toggle_play"})"}}.to_json()},
      {"response", wisp::Message{wisp::Response{2, "LyricWidgetProgram", 5, nullptr}}.to_json()},
      {"response_error",
       wisp::Message{wisp::ResponseError{2, "LyricWidgetProgram", 6, "Tried to wake up a closed `EventLoop`"}}.to_json()},
      {"register_port", wisp::Message{wisp::RegisterPort{"LyricWidgetProgram"}}.to_json()},
  };
}
