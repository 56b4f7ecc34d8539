// Runtime-library costs that the program pays per call, each next to a yardstick: FormatFloat
// against snprintf, the profile-style INI read (file read and parsed per call) against the
// in-memory INI, and our inflate wrapper against zlib's own one-shot uncompress.

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/ZLib.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace {

const TFormatSettings kFs = TFormatSettings::Invariant();

void BM_FormatFloatBytes(benchmark::State& state) {
    double v = 512105951232.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatFloat("#,##0.00 GB", v / 1073741824.0, kFs));
        v += 1;
    }
}
BENCHMARK(BM_FormatFloatBytes);

void BM_SnprintfYardstick(benchmark::State& state) {
    double v = 512105951232.0;
    char buf[64];
    for (auto _ : state) {
        snprintf(buf, sizeof buf, "%.2f GB", v / 1073741824.0);
        benchmark::DoNotOptimize(buf);
        v += 1;
    }
}
BENCHMARK(BM_SnprintfYardstick);

// A small language file for the run, removed afterwards.
struct TLanguageFile {
    String Path = "/tmp/tolvix-bench-lang-" + std::to_string(getpid()) + ".ini";
    TLanguageFile() {
        std::ofstream f(Path, std::ios::binary);
        f << "[Lang]\nNativeLanguage=English\n[Translation]\nLangCode=0409|0809\n";
        for (int i = 3; i <= 40; ++i)
            f << "info" << i << "=Reason text number " << i << " for a row that fails.\n";
    }
    ~TLanguageFile() { unlink(Path.c_str()); }
};

const String& LanguageFile() {
    static TLanguageFile file;
    return file.Path;
}

void BM_IniFileRead(benchmark::State& state) {
    TIniFile ini(LanguageFile());
    for (auto _ : state)
        benchmark::DoNotOptimize(ini.ReadString("Translation", "info40", ""));
}
BENCHMARK(BM_IniFileRead);

void BM_MemIniFileRead(benchmark::State& state) {
    TMemIniFile ini(LanguageFile());
    for (auto _ : state)
        benchmark::DoNotOptimize(ini.ReadString("Translation", "info40", ""));
}
BENCHMARK(BM_MemIniFileRead);

std::vector<uint8_t> SvgText() {
    String s;
    for (int i = 0; i < 4000; ++i)
        s += "<path d=\"M" + std::to_string(i) + " 0 L10 10\" fill=\"#336699\"/>\r\n";
    return std::vector<uint8_t>(s.begin(), s.end());
}

void BM_ZDecompress(benchmark::State& state) {
    auto plain = SvgText();
    auto packed = ZCompress(plain);
    for (auto _ : state)
        benchmark::DoNotOptimize(ZDecompress(packed, plain.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(plain.size()));
}
BENCHMARK(BM_ZDecompress);

void BM_ZlibUncompressYardstick(benchmark::State& state) {
    auto plain = SvgText();
    auto packed = ZCompress(plain);
    std::vector<uint8_t> out(plain.size());
    for (auto _ : state) {
        uLongf len = out.size();
        uncompress(out.data(), &len, packed.data(), packed.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(plain.size()));
}
BENCHMARK(BM_ZlibUncompressYardstick);

} // namespace
