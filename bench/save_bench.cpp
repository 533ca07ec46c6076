// Saving and loading a large save record: the whole file path (JSON text, cipher, durable write
// with backup, read, decrypt, parse) and its in-memory part, against a plain unsynced write and
// read of the same bytes as the baseline. BRINDLE_BENCH_DIR picks the directory (default /tmp).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "progress/FileHandler.h"
#include "services/BuildSettings.h"

using GameSave::FileHandler;
using GameSave::GameData;

namespace {

GameData LargeRecord() {
    GameData d;
    d.Gem = 123456;
    d.Gold = 9876543;
    d.LastDayLogin = "2024-03-10 12:00:00";
    d.TotalPlayTimeInHours = 321.25;
    for (int i = 0; i < 200; ++i)
        d.LevelInfos.push_back({nullptr, i + 1, true, i % 2 == 0, i % 3 == 0, i % 5 == 0});
    for (int i = 0; i < 100; ++i) d.AbilityUpgraded.push_back({i, i % 2 == 0, i % 7});
    for (int i = 0; i < 500; ++i) d.EncounterMonsterId.push_back(1000 + i);
    return d;
}

std::string BenchDir() {
    const char* d = std::getenv("BRINDLE_BENCH_DIR");
    std::string base = d && *d ? d : "/tmp";
    std::string dir = base + "/brindle-save-bench";
    std::filesystem::create_directories(dir);
    return dir;
}

void UseShippedSettings() {
    std::string error;
    auto s = BuildSettings::LoadFile(BRINDLE_DATA_DIR "/settings/build.json", &error);
    if (!s) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    BuildSettings::SetProcessDefault(*s);
}

FileHandler Handler() {
    return FileHandler(BenchDir(), "1.2_bench.dat", true, false);
}

void BM_SaveFile(benchmark::State& state) {
    FileHandler h = Handler();
    const GameData d = LargeRecord();
    for (auto _ : state) h.Save(d);
}

void BM_LoadFile(benchmark::State& state) {
    FileHandler h = Handler();
    h.Save(LargeRecord());
    for (auto _ : state) benchmark::DoNotOptimize(h.Load());
}

void BM_EncodeInMemory(benchmark::State& state) {
    const GameData d = LargeRecord();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto out = FileHandler::EncodeFile(d, "1.2", true, false);
        bytes = out->size();
        benchmark::DoNotOptimize(out);
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
}

void BM_DecodeInMemory(benchmark::State& state) {
    const auto bytes = *FileHandler::EncodeFile(LargeRecord(), "1.2", true, false);
    for (auto _ : state) benchmark::DoNotOptimize(FileHandler::DecodeFile(bytes, "1.2", true));
}

// Baselines: the same number of bytes written without sync, rename or backup, and read back.
void BM_BaselinePlainWrite(benchmark::State& state) {
    const auto bytes = *FileHandler::EncodeFile(LargeRecord(), "1.2", true, false);
    const std::string path = BenchDir() + "/plain.bin";
    for (auto _ : state) {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
        ::close(fd);
    }
}

void BM_BaselinePlainRead(benchmark::State& state) {
    const auto bytes = *FileHandler::EncodeFile(LargeRecord(), "1.2", true, false);
    const std::string path = BenchDir() + "/plain.bin";
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
    ::close(fd);
    std::string buffer(bytes.size() + 1, '\0');
    for (auto _ : state) {
        fd = ::open(path.c_str(), O_RDONLY);
        benchmark::DoNotOptimize(::read(fd, buffer.data(), buffer.size()));
        ::close(fd);
    }
}

BENCHMARK(BM_SaveFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeInMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeInMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselinePlainWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselinePlainRead)->Unit(benchmark::kMicrosecond);

// Keeps each run's time so that the ratios to the baselines can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> microseconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs)
            if (!r.error_occurred) microseconds[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    UseShippedSettings();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter.microseconds;
    auto ratio = [&](const char* a, const char* b) {
        if (t.count(a) && t.count(b) && t[b] > 0)
            std::printf("%-22s %8.1f us  = %6.1f x %s (%.1f us); target under 1000 us: %s\n", a,
                        t[a], t[a] / t[b], b, t[b], t[a] < 1000 ? "met" : "MISSED");
    };
    ratio("BM_SaveFile", "BM_BaselinePlainWrite");
    ratio("BM_LoadFile", "BM_BaselinePlainRead");
    ratio("BM_EncodeInMemory", "BM_BaselinePlainWrite");
    ratio("BM_DecodeInMemory", "BM_BaselinePlainRead");
    std::filesystem::remove_all(BenchDir());
    benchmark::Shutdown();
    return 0;
}
