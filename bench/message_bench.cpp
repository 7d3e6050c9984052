// Our message reader and writer against RapidJSON (Document parse, then
// Writer) on the same bus lines; prints how many times faster we are.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "corpus.hpp"
#include "wisp/message.hpp"

namespace {

// Each iteration parses the line and writes the message back out; DoNotOptimize keeps the written
// text from being dropped as unused.
void wisp_round_trip(benchmark::State& state, const std::string& line) {
  for (auto _ : state) {
    auto message = wisp::Message::from_json(line);
    if (!message.ok()) state.SkipWithError("line refused");
    std::string out = message->to_json();
    benchmark::DoNotOptimize(out.data());
  }
  // Bytes processed counts the input line per iteration, so the reported rate is in bytes of JSON
  // read and written back.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
}

// The same read-then-write shape with RapidJSON, so both sides do equal work on the same text.
void rapidjson_round_trip(benchmark::State& state, const std::string& line) {
  for (auto _ : state) {
    rapidjson::Document document;
    document.Parse(line.data(), line.size());
    if (document.HasParseError()) state.SkipWithError("line refused");
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    benchmark::DoNotOptimize(buffer.GetString());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
}

// Keeps every run's time per iteration by name, for the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // With repetitions, the median stands for a benchmark.
  void ReportRuns(const std::vector<Run>& runs) override {
    // Failed runs are left out, and of the aggregates only the median; a later entry under the
    // same name replaces an earlier one.
    for (const auto& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      // Both sides are registered without a time unit, so their times are in the same unit and the
      // ratio has none.
      times_[run.run_name.str()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Prints RapidJSON's time over ours per line, e.g. 3.0 over 1.5 gives 2.00; a line missing
  // either time is left out of both sums.
  void print_ratios(const std::vector<CorpusLine>& corpus) const {
    std::printf("\nRapidJSON time / our time (above 1: we are faster)\n");
    double ours = 0, theirs = 0;
    for (const auto& line : corpus) {
      auto w = times_.find("wisp/" + line.name), r = times_.find("rapidjson/" + line.name);
      if (w == times_.end() || r == times_.end()) continue;
      std::printf("  %-16s %6.2f  (%zu bytes)\n", line.name.c_str(), r->second / w->second, line.text.size());
      ours += w->second;
      theirs += r->second;
    }
    // The whole-corpus figure divides summed times, so the long lyric line weighs more than in an
    // average of per-line ratios.
    if (ours > 0) std::printf("  %-16s %6.2f\n", "whole corpus", theirs / ours);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<CorpusLine> corpus = bus_corpus();
  for (const auto& line : corpus) {
    // The "wisp/" and "rapidjson/" prefixes with the corpus name are the keys print_ratios looks
    // up.
    benchmark::RegisterBenchmark(("wisp/" + line.name).c_str(), wisp_round_trip, line.text);
    benchmark::RegisterBenchmark(("rapidjson/" + line.name).c_str(), rapidjson_round_trip, line.text);
  }
  // Medians of a few repetitions unless the command line says otherwise.
  std::vector<char*> args(argv, argv + argc);
  // Kept in named strings because `args` holds pointers into them until Initialize has read them.
  std::string repetitions = "--benchmark_repetitions=5", aggregates = "--benchmark_report_aggregates_only=true";
  bool told = false;
  // Any flag starting with --benchmark_repetitions counts; then neither default is added, not even
  // the aggregates-only one.
  for (int i = 1; i < argc; ++i) told = told || std::string(argv[i]).starts_with("--benchmark_repetitions");
  if (!told) {
    args.push_back(repetitions.data());
    args.push_back(aggregates.data());
  }
  int count = static_cast<int>(args.size());
  // Initialize takes the count by pointer because it removes the flags it recognizes.
  benchmark::Initialize(&count, args.data());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Runs after every benchmark has been reported, so times_ is complete.
  reporter.print_ratios(corpus);
  benchmark::Shutdown();
  return 0;
}
