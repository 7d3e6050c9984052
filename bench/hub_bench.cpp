// Request -> response between two pipe clients through the hub, against a
// raw relay that copies bytes between the same two clients, in one run under
// Wine. Client A answers every request it reads with a Response; client B
// measures
//   - round trip: one request at a time, the time until its answer;
//   - throughput: a burst of requests written as fast as the pipe takes
//     them, while the answers are read; requests per second.
// Each server (bench_server.exe) runs in a process of its own with its
// standard output in a file, as a host that logs it would have it. The
// setups take turns, run after run; the figures are medians over the runs.
//
//   hub_bench [--runs N] [--round-trips N] [--burst N]

#include <algorithm>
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
};

// One run's figures.
struct Figures {
  double round_trip_mean_us = 0;
  double round_trip_median_us = 0;
  double requests_per_second = 0;
};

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

wisp::Result<double> requests_per_second(LineClient& b, const std::vector<std::string>& lines, int first_id) {
  const auto start = Clock::now();
  std::optional<wisp::Error> write_failure;
  std::thread writer([&] {
    for (const auto& line : lines) {
      auto written = b.write(line);
      if (!written) {
        write_failure = std::move(written).error();
        return;
      }
    }
  });
  wisp::Result<void> answered;
  for (int i = 0; i < static_cast<int>(lines.size()) && answered; ++i) answered = await_answer(b, first_id + i);
  const auto end = Clock::now();
  writer.join();
  if (write_failure) return *write_failure;
  if (!answered) return std::move(answered).error();
  return lines.size() / std::chrono::duration<double>(end - start).count();
}

wisp::Result<Figures> measure(LineClient& b, const Settings& settings) {
  int next_id = 1;
  std::vector<double> samples;
  samples.reserve(settings.round_trips);
  for (int i = 0; i < settings.warm_up + settings.round_trips; ++i) {
    const std::string line = request_line(next_id);
    const auto start = Clock::now();
    if (auto written = b.write(line); !written) return std::move(written).error();
    if (auto answered = await_answer(b, next_id++); !answered) return std::move(answered).error();
    if (i >= settings.warm_up) samples.push_back(microseconds(Clock::now() - start));
  }
  Figures figures;
  figures.round_trip_mean_us = std::accumulate(samples.begin(), samples.end(), 0.0) / samples.size();
  figures.round_trip_median_us = median(samples);

  std::vector<double> rates;
  for (int k = 0; k < settings.bursts; ++k) {
    std::vector<std::string> lines;
    for (int i = 0; i < settings.burst; ++i) lines.push_back(request_line(next_id + i));
    auto rate = requests_per_second(b, lines, next_id);
    if (!rate) return std::move(rate).error();
    rates.push_back(*rate);
    next_id += settings.burst;
  }
  figures.requests_per_second = median(rates);
  return figures;
}

std::string unique_address() {
  static int counter = 0;
  return "\\\\.\\pipe\\wisp-bench-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
}

// One run against a fresh server of `mode` ("hub" or "relay").
wisp::Result<Figures> run(const std::string& mode, const Settings& settings) {
  const std::string address = unique_address();
  std::optional<testing_win32::ChildProcess> server;
  server.emplace(BENCH_SERVER_EXE, std::vector<std::string>{mode, address});
  auto a = LineClient::open(address);
  if (!a) return std::move(a).error().context("client A");
  // Connected before B, so that the relay pairs them in this order. A request
  // that reaches the hub before the registration waits there for it.
  if (auto registered = (*a)->write(wisp::Message{wisp::RegisterPort{"LyricWidgetProgram"}}.to_line()); !registered)
    return std::move(registered).error();
  auto b = LineClient::open(address);
  if (!b) return std::move(b).error().context("client B");
  std::thread answering([&a] { answer_all(**a); });
  auto figures = measure(**b, settings);
  server.reset();  // A's pipe fails and its thread ends
  answering.join();
  if (!figures) return std::move(figures).error().context(mode + " run");
  return figures;
}

struct Summary {
  double round_trip_mean_us, round_trip_median_us, requests_per_second;
  // (largest - smallest) / median over the runs, per figure.
  double round_trip_spread, throughput_spread;
};

Summary summarise(const std::vector<Figures>& runs) {
  auto pick = [&](double Figures::*field) {
    std::vector<double> values;
    for (const auto& f : runs) values.push_back(f.*field);
    return values;
  };
  auto spread = [](const std::vector<double>& values) {
    auto [low, high] = std::minmax_element(values.begin(), values.end());
    return (*high - *low) / median(values);
  };
  auto means = pick(&Figures::round_trip_mean_us), medians = pick(&Figures::round_trip_median_us),
       rates = pick(&Figures::requests_per_second);
  return {median(means), median(medians), median(rates), spread(medians), spread(rates)};
}

bool read_count(int argc, char** argv, int& i, const char* flag, int& out) {
  if (std::string(argv[i]) != flag || i + 1 >= argc) return false;
  out = std::max(1, std::atoi(argv[++i]));
  return true;
}

int run_all(const Settings& settings) {
  std::vector<Figures> relay_runs, hub_runs;
  for (int r = 0; r < settings.runs; ++r) {
    for (const char* mode : {"relay", "hub"}) {
      auto figures = run(mode, settings);
      if (!figures) {
        std::fprintf(stderr, "hub_bench: %s\n", figures.error().report().c_str());
        return 1;
      }
      (std::string(mode) == "hub" ? hub_runs : relay_runs).push_back(*figures);
      std::fprintf(stderr, "run %d %-5s: round trip %7.1f us mean, %7.1f us median; %8.0f requests/s\n", r + 1,
                   mode, figures->round_trip_mean_us, figures->round_trip_median_us, figures->requests_per_second);
    }
  }
  const Summary relay = summarise(relay_runs), hub = summarise(hub_runs);
  std::printf("\nHub against a raw relay under Wine: request -> response between two pipe clients\n");
  std::printf("(%zu-byte request, %d runs of %d round trips and %d bursts of %d requests; medians over runs,\n"
              " spread = (largest - smallest) / median over runs; hub output to a file)\n",
              request_line(1).size(), settings.runs, settings.round_trips, settings.bursts, settings.burst);
  std::printf("                       %14s %14s %10s\n", "raw relay", "hub", "hub/relay");
  std::printf("  round trip mean      %11.1f us %11.1f us %10.2f\n", relay.round_trip_mean_us, hub.round_trip_mean_us,
              hub.round_trip_mean_us / relay.round_trip_mean_us);
  std::printf("  round trip median    %11.1f us %11.1f us %10.2f\n", relay.round_trip_median_us,
              hub.round_trip_median_us, hub.round_trip_median_us / relay.round_trip_median_us);
  std::printf("  throughput           %12.0f/s %12.0f/s %10.2f\n", relay.requests_per_second, hub.requests_per_second,
              hub.requests_per_second / relay.requests_per_second);
  std::printf("  spread, round trip   %13.0f%% %13.0f%%\n", relay.round_trip_spread * 100, hub.round_trip_spread * 100);
  std::printf("  spread, throughput   %13.0f%% %13.0f%%\n", relay.throughput_spread * 100, hub.throughput_spread * 100);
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
