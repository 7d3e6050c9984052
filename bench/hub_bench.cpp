// Request -> response between two pipe clients through the hub, against a
// raw relay that copies bytes between the same two clients, in one run under
// Wine. Client A answers every request it reads with a Response; client B
// measures
//   - round trip: one request at a time, the time until its answer;
//   - throughput: a burst of requests written as fast as the pipe takes
//     them, while the answers are read; requests per second.
// Each server (bench_server.exe) runs in a process of its own with its
// standard output in a file, as a host that logs it would have it. Within a
// run the two servers take turns in small blocks, so that a change in the
// machine's load falls on both alike; the figures are medians over the runs.
//
//   hub_bench [--runs N] [--round-trips N] [--burst N]

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "corpus.hpp"
#include "line_client.hpp"
#include "win32/child_process.hpp"
#include "wisp/message.hpp"

namespace {

using Clock = std::chrono::steady_clock;

struct Settings {
  int runs = 7;
  int warm_up = 300;
  int round_trips = 2000;
  int burst = 2000;
  int bursts = 3;
  int block = 100;  // round trips on one server before the other's turn
};

// One run's figures of one server, in the order of `figure_names`.
using Figures = std::array<double, 3>;
constexpr const char* figure_names[] = {"round trip, mean (us)", "round trip, median (us)",
                                        "throughput (requests/s)"};
constexpr int round_trip_median = 1;
constexpr int throughput = 2;

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// The host's usual request to the widget, numbered `request_id`.
std::string request_line(int request_id) {
  static const wisp::Message settings = [] {
    for (const auto& line : bus_corpus())
      if (line.name == "settings") return *wisp::Message::from_json(line.text);
    std::abort();
  }();
  wisp::Message message = settings;
  auto& request = std::get<wisp::Request>(message.variant);
  request.from_client = 0;
  request.request_id = request_id;
  return message.to_line();
}

// Client A: answers every Request with a null result until its pipe fails,
// which ends the run when the server goes.
void answer_all(LineClient& a) {
  for (;;) {
    auto line = a.next_line();
    if (!line) return;
    auto message = wisp::Message::from_json(*line);
    if (!message) continue;
    auto* request = std::get_if<wisp::Request>(&message->variant);
    if (!request) continue;
    const wisp::Message response{wisp::Response{request->from_client, request->port, request->request_id, nullptr}};
    if (!a.write(response.to_line())) return;
  }
}

// Client B's wait for the answer to `request_id`; lines that are no
// Response (the relay hands B what A says to the hub) are passed over.
wisp::Result<void> await_answer(LineClient& b, int request_id) {
  for (;;) {
    auto line = b.next_line();
    if (!line) return std::move(line).error();
    auto message = wisp::Message::from_json(*line);
    if (!message) return wisp::Error("not a message: " + std::string(*line));
    auto* response = std::get_if<wisp::Response>(&message->variant);
    if (!response) continue;
    if (response->request_id != request_id)
      return wisp::Error("answer " + std::to_string(response->request_id) + " came for request " +
                         std::to_string(request_id));
    return {};
  }
}

std::string unique_address() {
  static int counter = 0;
  return "\\\\.\\pipe\\wisp-bench-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
}

// One server with its two clients; A answers on a thread of its own.
class Setup {
 public:
  // `mode` is "hub" or "relay".
  static wisp::Result<std::unique_ptr<Setup>> start(const std::string& mode) {
    std::unique_ptr<Setup> setup(new Setup());
    const std::string address = unique_address();
    setup->server_.emplace(BENCH_SERVER_EXE, std::vector<std::string>{mode, address});
    auto a = LineClient::open(address);
    if (!a) return std::move(a).error().context(mode + ": client A");
    setup->a_ = std::move(*a);
    // Connected before B, so that the relay pairs them in this order. A
    // request that reaches the hub before the registration waits there.
    auto registered = setup->a_->write(wisp::Message{wisp::RegisterPort{"LyricWidgetProgram"}}.to_line());
    if (!registered) return std::move(registered).error().context(mode + ": client A");
    auto b = LineClient::open(address);
    if (!b) return std::move(b).error().context(mode + ": client B");
    setup->b_ = std::move(*b);
    setup->answering_ = std::thread([a = setup->a_.get()] { answer_all(*a); });
    return setup;
  }

  ~Setup() {
    server_.reset();  // A's pipe fails and its thread ends
    if (answering_.joinable()) answering_.join();
  }

  // `count` requests one at a time; the time of each goes to `samples`.
  wisp::Result<void> round_trips(int count, std::vector<double>& samples) {
    for (int i = 0; i < count; ++i) {
      const int id = next_id_++;
      const std::string line = request_line(id);
      const auto start = Clock::now();
      if (auto written = b_->write(line); !written) return std::move(written).error();
      if (auto answered = await_answer(*b_, id); !answered) return std::move(answered).error();
      samples.push_back(microseconds(Clock::now() - start));
    }
    return {};
  }

  // `count` requests written as fast as the pipe takes them while the
  // answers are read; requests per second.
  wisp::Result<double> burst(int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) lines.push_back(request_line(next_id_ + i));
    const int first_id = next_id_;
    next_id_ += count;
    const auto start = Clock::now();
    std::optional<wisp::Error> write_failure;
    std::thread writer([&] {
      for (const auto& line : lines) {
        auto written = b_->write(line);
        if (!written) {
          write_failure = std::move(written).error();
          return;
        }
      }
    });
    wisp::Result<void> answered;
    for (int i = 0; i < count && answered; ++i) answered = await_answer(*b_, first_id + i);
    const auto end = Clock::now();
    writer.join();
    if (write_failure) return *write_failure;
    if (!answered) return std::move(answered).error();
    return count / std::chrono::duration<double>(end - start).count();
  }

 private:
  Setup() = default;

  std::optional<testing_win32::ChildProcess> server_;
  std::unique_ptr<LineClient> a_;
  std::unique_ptr<LineClient> b_;
  std::thread answering_;
  int next_id_ = 1;
};

// One run: a fresh relay and a fresh hub, measured in turns of small
// blocks, so that a change in the machine's load falls on both alike.
wisp::Result<std::array<Figures, 2>> run(const Settings& settings) {
  std::unique_ptr<Setup> setups[2];
  const char* const modes[2] = {"relay", "hub"};
  for (int i = 0; i < 2; ++i) {
    auto started = Setup::start(modes[i]);
    if (!started) return std::move(started).error();
    setups[i] = std::move(*started);
  }
  std::vector<double> warm_up, samples[2], rates[2];
  for (auto& setup : setups)
    if (auto done = setup->round_trips(settings.warm_up, warm_up); !done) return std::move(done).error();
  const int blocks = std::max(1, settings.round_trips / settings.block);
  for (int k = 0; k < blocks; ++k) {
    for (int j = 0; j < 2; ++j) {
      const int i = (k + j) % 2;
      if (auto done = setups[i]->round_trips(settings.block, samples[i]); !done)
        return std::move(done).error().context(modes[i]);
    }
  }
  for (int k = 0; k < settings.bursts; ++k) {
    for (int j = 0; j < 2; ++j) {
      const int i = (k + j) % 2;
      auto rate = setups[i]->burst(settings.burst);
      if (!rate) return std::move(rate).error().context(modes[i]);
      rates[i].push_back(*rate);
    }
  }
  std::array<Figures, 2> figures;
  for (int i = 0; i < 2; ++i)
    figures[i] = {std::accumulate(samples[i].begin(), samples[i].end(), 0.0) / samples[i].size(), median(samples[i]),
                  median(rates[i])};
  return figures;
}

// A figure over the runs: its median and its range.
struct Spread {
  double median, low, high;
};

Spread spread(const std::vector<double>& values) {
  auto [low, high] = std::minmax_element(values.begin(), values.end());
  return {median(values), *low, *high};
}

bool read_count(int argc, char** argv, int& i, const char* flag, int& out) {
  if (std::string(argv[i]) != flag || i + 1 >= argc) return false;
  out = std::max(1, std::atoi(argv[++i]));
  return true;
}

int run_all(const Settings& settings) {
  // Per figure: the relay's, the hub's, and the hub's / the relay's of the
  // same run.
  std::vector<double> values[3][3];
  for (int r = 0; r < settings.runs; ++r) {
    auto figures = run(settings);
    if (!figures) {
      std::fprintf(stderr, "hub_bench: %s\n", figures.error().report().c_str());
      return 1;
    }
    const auto& [relay, hub] = *figures;
    for (int f = 0; f < 3; ++f) {
      values[f][0].push_back(relay[f]);
      values[f][1].push_back(hub[f]);
      values[f][2].push_back(hub[f] / relay[f]);
    }
    std::fprintf(stderr, "run %d: round trip %.1f / %.1f us median, %.0f / %.0f requests/s (relay / hub)\n", r + 1,
                 relay[round_trip_median], hub[round_trip_median], relay[throughput], hub[throughput]);
  }
  std::printf("\nHub against a raw relay under Wine: request -> response between two pipe clients\n"
              "(%zu-byte request; %d runs, each with %d round trips and %d bursts of %d requests per server,\n"
              " the two servers taking turns; medians over the runs, [range]; hub output to a file)\n\n",
              request_line(1).size(), settings.runs, settings.round_trips, settings.bursts, settings.burst);
  std::printf("  %-25s %22s %22s %20s\n", "", "raw relay", "hub", "hub / relay");
  for (int f = 0; f < 3; ++f) {
    std::printf("  %-25s", figure_names[f]);
    for (int i = 0; i < 3; ++i) {
      const Spread s = spread(values[f][i]);
      std::printf(i < 2 ? " %7.0f [%6.0f-%6.0f]" : "   %5.2f [%4.2f-%4.2f]", s.median, s.low, s.high);
    }
    std::printf("\n");
  }
  std::printf("\nround trip hub/relay %.2f, throughput hub/relay %.2f\n", spread(values[round_trip_median][2]).median,
              spread(values[throughput][2]).median);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  for (int i = 1; i < argc; ++i) {
    if (read_count(argc, argv, i, "--runs", settings.runs) ||
        read_count(argc, argv, i, "--round-trips", settings.round_trips) ||
        read_count(argc, argv, i, "--burst", settings.burst))
      continue;
    std::fprintf(stderr, "usage: hub_bench [--runs N] [--round-trips N] [--burst N]\n");
    return 2;
  }
  try {
    return run_all(settings);
  } catch (const std::exception& e) {  // a server that cannot be started
    std::fprintf(stderr, "hub_bench: %s\n", e.what());
    return 1;
  }
}
