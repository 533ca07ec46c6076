// Saving and loading a large save record: the whole file path (JSON text, cipher, durable write
// with backup, read, decrypt, parse) and its in-memory part, against a plain unsynced write and
// read of the same bytes as the baseline. The durable save is timed twice: in memory (tmpfs,
// where a sync costs next to nothing) and on a disk, where the two syncs are most of it.
// BRINDLE_BENCH_DIR picks the disk directory (default /var/tmp), BRINDLE_BENCH_TMPFS the memory
// one (default /dev/shm); the file system type of each is printed.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/vfs.h>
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

enum class Place { Disk, Memory };

std::string BaseDir(Place place) {
    const char* d = std::getenv(place == Place::Disk ? "BRINDLE_BENCH_DIR" : "BRINDLE_BENCH_TMPFS");
    if (d && *d) return d;
    return place == Place::Disk ? "/var/tmp" : "/dev/shm";
}

std::string BenchDir(Place place = Place::Disk) {
    std::string dir = BaseDir(place) + "/brindle-save-bench";
    std::filesystem::create_directories(dir);
    return dir;
}

// "tmpfs", or the file system's magic number: a disk figure taken on tmpfs would say nothing.
std::string FileSystemOf(const std::string& dir) {
    struct statfs fs {};
    if (::statfs(dir.c_str(), &fs) != 0) return "unknown";
    constexpr long TMPFS_MAGIC_NUMBER = 0x01021994;
    if (static_cast<long>(fs.f_type) == TMPFS_MAGIC_NUMBER) return "tmpfs";
    char text[32];
    std::snprintf(text, sizeof text, "type 0x%lx", static_cast<unsigned long>(fs.f_type));
    return text;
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

FileHandler Handler(Place place = Place::Disk) {
    return FileHandler(BenchDir(place), "1.2_bench.dat", true, false);
}

// Both syncs (the new file's and its directory's) are part of every save.
void BM_SaveFile(benchmark::State& state, Place place) {
    FileHandler h = Handler(place);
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

BENCHMARK_CAPTURE(BM_SaveFile, disk, Place::Disk)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SaveFile, tmpfs, Place::Memory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeInMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeInMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselinePlainWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselinePlainRead)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's time so that the ratios to the baselines can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> microseconds;
    // With --benchmark_repetitions, the median of the repetitions.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            if (r.error_occurred) continue;
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
            microseconds[r.run_name.str()] = r.GetAdjustedRealTime();
        }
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
    // The disk's syncs take what the device takes: that figure is reported, not held to 1 ms.
    auto ratio = [&](const char* a, const char* b, bool target = true) {
        if (!t.count(a) || !t.count(b) || t[b] <= 0) return;
        std::printf("%-22s %8.1f us  = %6.1f x %s (%.1f us)", a, t[a], t[a] / t[b], b, t[b]);
        if (target) std::printf("; target under 1000 us: %s", t[a] < 1000 ? "met" : "MISSED");
        std::printf("\n");
    };
    ratio("BM_SaveFile/disk", "BM_BaselinePlainWrite", false);
    ratio("BM_SaveFile/tmpfs", "BM_BaselinePlainWrite");
    ratio("BM_LoadFile", "BM_BaselinePlainRead");
    ratio("BM_EncodeInMemory", "BM_BaselinePlainWrite");
    ratio("BM_DecodeInMemory", "BM_BaselinePlainRead");
    for (Place place : {Place::Disk, Place::Memory})
        std::printf("durable save %-5s in %s (%s)\n", place == Place::Disk ? "disk" : "tmpfs",
                    BaseDir(place).c_str(), FileSystemOf(BenchDir(place)).c_str());
    if (t.count("BM_EncodeInMemory"))
        std::printf(
            "save encoding (text and cipher, in memory) %.1f us; target at most 300 us: %s\n",
            t["BM_EncodeInMemory"], t["BM_EncodeInMemory"] <= 300 ? "met" : "MISSED");
    for (Place place : {Place::Disk, Place::Memory}) std::filesystem::remove_all(BenchDir(place));
    benchmark::Shutdown();
    return 0;
}
