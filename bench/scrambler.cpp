// Speed of the data-file scrambler and the path resolver, the two costs every
// file load pays.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "framework/u_Encrypt.h"
#include "platform/rtl/rtl_files.h"

namespace {

void BM_DecodeStream(benchmark::State& state)
{
    const TEncrypt encrypt;
    rtl::TMemoryStream stream;
    stream.SetSize(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        encrypt.DecodeStream(stream, 1, 0x12345678);
        benchmark::DoNotOptimize(stream.Memory());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DecodeStream)->Arg(4096)->Arg(1 << 20);

void BM_ResolvePath(benchmark::State& state)
{
    const auto root = std::filesystem::temp_directory_path() / "stackvale-bench-resolve";
    std::filesystem::create_directories(root / "LEVELS" / "BASICS");
    for (int n = 0; n < 200; ++n)
        std::ofstream(root / "LEVELS" / "BASICS" / (std::to_string(n) + ".LVL")) << n;
    rtl::SetDataFolder(root.string());
    // Listings of folders changed just now are read again on every look-up;
    // measure the settled case.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (auto _ : state)
        benchmark::DoNotOptimize(rtl::FileExists("levels\\basics\\150.lvl"));
    rtl::SetDataFolder(".");
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_ResolvePath);

} // namespace
