// The loop that stands in for libFuzzer where the compiler has none: every file of the corpus
// folders as it is, then mutations of them drawn from a fixed seed, so a run is repeatable.
// Usage: <target> [-runs=N] <corpus file or folder>...
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// A few byte-level changes of the kinds that break parsers: flips, overwrites with edge
// values, insertions, deletions and repeats of a slice.
QByteArray Mutate(QByteArray input, std::mt19937& random) {
  const int changes = 1 + static_cast<int>(random() % 4);
  for (int i = 0; i < changes; ++i) {
    const auto at = input.isEmpty() ? 0 : static_cast<qsizetype>(random() % input.size());
    switch (random() % 5) {
      case 0:
        if (!input.isEmpty()) input[at] = static_cast<char>(input[at] ^ (1 << (random() % 8)));
        break;
      case 1: {
        static const char edges[] = {'\0', '\xff', '9', '-', '<', '>', '"'};
        if (!input.isEmpty()) input[at] = edges[random() % sizeof edges];
        break;
      }
      case 2: input.insert(at, QByteArray(1 + static_cast<int>(random() % 8), static_cast<char>(random()))); break;
      case 3: input.remove(at, 1 + static_cast<qsizetype>(random() % 16)); break;
      default: {
        const qsizetype length = 1 + static_cast<qsizetype>(random() % 64);
        input.insert(at, input.mid(at, length).repeated(1 + static_cast<int>(random() % 8)));
      }
    }
  }
  return input;
}

}  // namespace

int main(int argc, char** argv) {
  long runs = 0;  // as libFuzzer given files: each once, nothing more
  std::vector<QByteArray> corpus;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "-runs=", 6) == 0) {
      runs = std::atol(argv[i] + 6);
      continue;
    }
    if (argv[i][0] == '-') continue;  // libFuzzer's other options
    const QFileInfo given(QString::fromLocal8Bit(argv[i]));
    const QFileInfoList items =
        given.isDir() ? QDir(given.filePath()).entryInfoList(QDir::Files, QDir::Name) : QFileInfoList{given};
    for (const QFileInfo& item : items) {
      QFile file(item.absoluteFilePath());
      if (file.open(QIODevice::ReadOnly)) corpus.push_back(file.readAll());
    }
  }
  if (corpus.empty()) corpus.emplace_back();
  std::printf("Fuzz driver: corpus of %zu inputs, %ld mutations from seed 1\n", corpus.size(), runs);
  const auto run = [](const QByteArray& input) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.constData()), static_cast<size_t>(input.size()));
  };
  for (const QByteArray& input : corpus) run(input);
  std::mt19937 random(1);
  for (long i = 0; i < runs; ++i) run(Mutate(corpus[random() % corpus.size()], random));
  std::printf("Done %ld runs over %zu corpus files\n", runs + static_cast<long>(corpus.size()), corpus.size());
  return 0;
}
