// Figures of the editable text over large files. Each subcommand prints its
// measure; run.sh turns them into figures against grep and wc.
//   open FILE        best time of constructing the text over FILE and reading
//                    its first window, in microseconds
//   openrss FILE     peak resident memory after one such open, in MiB
//   scan FILE        seconds to read the whole text window by window
//   search FILE S    seconds to search the whole text for S from its start
//   layout FILE      NextLine over the text, wrapped and unwrapped: MiB/s,
//                    and the allocations made while laying out
//   undo             milliseconds to undo one linked group of 10,000 steps
//                    (a replace-all over a 1 MiB text)

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "editor/TextBuff/EditStream.h"
#include "platform/CharMetrics.h"

namespace {

std::atomic<long> Allocations{0};

} // namespace

void* operator new(std::size_t n) {
  ++Allocations;
  if (void* p = std::malloc(n ? n : 1))
    return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace velanu;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

class TFixedWidths : public TCharMetrics {
public:
  bool GetCharWidths(int32_t (&W)[256]) override {
    for (int32_t& w : W)
      w = 8;
    W[static_cast<unsigned char>('i')] = 4;
    W[static_cast<unsigned char>('m')] = 12;
    return true;
  }
  int32_t AverageCharWidth() override { return 8; }
  int32_t TabWidth() override { return 64; }
  int32_t Height() override { return 16; }
  int32_t Ascent() override { return 12; }
};

std::unique_ptr<TEditStream> Open(const char* File) {
  auto text = std::make_unique<TEditStream>();
  text->SetStream(std::make_unique<TFileStream>(File, TFileMode::fmOpenRead));
  text->GetCharPtr(0);
  return text;
}

int OpenTime(const char* File) {
  double best = 1e9;
  for (int i = 0; i < 300; ++i) {
    auto t0 = Clock::now();
    auto text = Open(File);
    best = std::min(best, Seconds(t0));
  }
  std::printf("%.3f\n", best * 1e6);
  return 0;
}

int OpenRss(const char* File) {
  auto text = Open(File);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%.1f\n", double(usage.ru_maxrss) / 1024.0);
  return 0;
}

// Counts LF bytes a vector at a time, as wc does (with AVX2 where the
// processor has it): the figure is about how fast the store hands out the
// text, not about a counting loop.
typedef unsigned char V16 __attribute__((vector_size(16)));
typedef unsigned char V32 __attribute__((vector_size(32)));

template <class V, int W = sizeof(V)>
inline long CountLineEndsBy(const char* P, int32_t N) {
  V lf;
  for (int k = 0; k < W; ++k)
    lf[k] = '\n';
  long total = 0;
  int32_t i = 0;
  while (N - i >= W) {
    V acc = {};
    // Each lane counts at most 255 hits before it is summed.
    for (int k = 0; k < 255 && N - i >= W; ++k, i += W) {
      V v;
      std::memcpy(&v, P + i, W);
      acc -= (V)(v == lf);
    }
    for (int k = 0; k < W; ++k)
      total += acc[k];
  }
  for (; i < N; ++i)
    total += P[i] == '\n';
  return total;
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) long CountLineEnds32(const char* P, int32_t N) {
  return CountLineEndsBy<V32>(P, N);
}
#endif

long CountLineEnds(const char* P, int32_t N) {
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2)
    return CountLineEnds32(P, N);
#endif
  return CountLineEndsBy<V16>(P, N);
}

int Scan(const char* File) {
  auto text = Open(File);
  auto t0 = Clock::now();
  long lines = 0;
  for (int32_t pos = 0; pos < text->Size();) {
    const char* p = text->GetCharPtr(pos);
    const int32_t run = static_cast<int32_t>(text->WindowLast() - p) + 1;
    lines += CountLineEnds(p, run);
    pos += run;
  }
  std::printf("%.6f %ld\n", Seconds(t0), lines);
  return 0;
}

int Search(const char* File, const char* Pattern) {
  auto text = Open(File);
  auto t0 = Clock::now();
  int32_t pos = 0;
  bool found = text->Search(pos, Pattern, frDown | frMatchCase);
  std::printf("%.6f %d\n", Seconds(t0), found ? pos : -1);
  return 0;
}

int Layout(const char* File) {
  TFixedWidths metrics;
  for (int32_t width : {800, 0}) {
    auto text = Open(File);
    text->SetCanvas(&metrics);
    text->SetMaxWidth(width);
    int32_t pos = 0, w = 0, count = 0;
    text->NextLine(pos, w, count);  // builds the width tables
    pos = 0;
    long lines = 0;
    const long before = Allocations.load();
    auto t0 = Clock::now();
    while (pos < text->Size()) {
      text->NextLine(pos, w, count);
      ++lines;
    }
    const double s = Seconds(t0);
    std::printf("%s %.1f %ld %ld\n", width ? "wrapped" : "unwrapped",
                double(text->Size()) / (1024.0 * 1024.0) / s, lines, Allocations.load() - before);
  }
  return 0;
}

int Undo() {
  std::string base(1 << 20, 'x');
  for (size_t i = 0; i < base.size(); i += 80)
    base[i] = '\n';
  TEditStream text;
  text.SetStream(std::make_unique<TMemoryStream>(base));
  text.SetMaxUndo(100);
  text.OnSaveUndo = [](TEditStream*, int32_t&, int32_t&, int32_t&, TSelModes&, bool& Linked) {
    Linked = true;
  };
  // A replace-all: one linked step per hit, front to back.
  for (int i = 0; i < 10000; ++i) {
    const int32_t pos = i * 100;
    text.Delete(pos, 2);
    text.Insert("<b>", pos, 3);
  }
  text.OnSaveUndo = nullptr;
  text.EndUndoStep();
  auto t0 = Clock::now();
  text.Undo();
  const double ms = Seconds(t0) * 1000.0;
  std::string back(static_cast<size_t>(text.Size()), '\0');
  text.CopyToBuffer(back.data(), 0, text.Size());
  std::printf("%.3f %s\n", ms, back == base ? "restored" : "WRONG");
  return back == base ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
  const std::string cmd = argc > 1 ? argv[1] : "";
  try {
    if (cmd == "open" && argc > 2) return OpenTime(argv[2]);
    if (cmd == "openrss" && argc > 2) return OpenRss(argv[2]);
    if (cmd == "scan" && argc > 2) return Scan(argv[2]);
    if (cmd == "search" && argc > 3) return Search(argv[2], argv[3]);
    if (cmd == "layout" && argc > 2) return Layout(argv[2]);
    if (cmd == "undo") return Undo();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_layout: %s\n", e.what());
    return 1;
  }
  std::fprintf(stderr, "usage: bench_layout open|openrss|scan|search|layout|undo ...\n");
  return 2;
}
