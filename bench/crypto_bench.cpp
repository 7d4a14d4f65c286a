// CBC encipherment of 1 MiB: the field cipher beside OpenSSL's BF_cbc_encrypt, same key, same
// data, one run. Before timing, both are checked to produce the same bytes.
#include "crypto/Blowfish.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#ifdef TABRIX_BENCH_OPENSSL
#include <openssl/blowfish.h>
#endif

namespace {

constexpr size_t kSize = 1 << 20;
const uint8_t kKey[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                          0xF0, 0xE1, 0xD2, 0xC3, 0xB4, 0xA5, 0x96, 0x87};

const std::vector<uint8_t>& Data() {
  static const std::vector<uint8_t> data = [] {
    std::vector<uint8_t> d(kSize);
    std::mt19937 gen(42);
    for (auto& b : d) b = static_cast<uint8_t>(gen());
    return d;
  }();
  return data;
}

void BM_TabrixCbc(benchmark::State& state) {
  crypto::Blowfish bf;
  bf.Mode = crypto::kModeCBC;
  bf.SetKey(kKey, sizeof kKey);
  std::vector<uint8_t> buffer = Data();
  for (auto _ : state) {
    bf.Encrypt(buffer);  // in place; the chain runs on from call to call, as in OpenSSL's loop
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * int64_t(kSize));
}
BENCHMARK(BM_TabrixCbc)->Unit(benchmark::kMillisecond);

#ifdef TABRIX_BENCH_OPENSSL
void BM_OpenSslCbc(benchmark::State& state) {
  BF_KEY key;
  BF_set_key(&key, sizeof kKey, kKey);
  std::vector<uint8_t> buffer = Data();
  unsigned char iv[8] = {0};
  for (auto _ : state) {
    BF_cbc_encrypt(buffer.data(), buffer.data(), static_cast<long>(kSize), &key, iv, BF_ENCRYPT);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * int64_t(kSize));
}
BENCHMARK(BM_OpenSslCbc)->Unit(benchmark::kMillisecond);

// The two must agree before their speeds mean anything.
bool SameBytes() {
  crypto::Blowfish bf;
  bf.Mode = crypto::kModeCBC;
  bf.SetKey(kKey, sizeof kKey);
  std::vector<uint8_t> ours = Data();
  bf.Encrypt(ours);

  BF_KEY key;
  BF_set_key(&key, sizeof kKey, kKey);
  std::vector<uint8_t> theirs(kSize);
  unsigned char iv[8] = {0};
  BF_cbc_encrypt(Data().data(), theirs.data(), static_cast<long>(kSize), &key, iv, BF_ENCRYPT);
  return ours == theirs;
}
#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef TABRIX_BENCH_OPENSSL
  if (!SameBytes()) {
    std::fprintf(stderr, "The field cipher and OpenSSL disagree on CBC output.\n");
    return EXIT_FAILURE;
  }
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return EXIT_FAILURE;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return EXIT_SUCCESS;
}
