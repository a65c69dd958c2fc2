// textstore.edits_10000_ms: 10,000 scattered inserts and cuts on a chain over
// a 100 MiB file, then one full read of the text (median of three runs).
// textstore.free_list_reuse: bytes of the memory store after 1,000,000
// inserts whose pieces are dropped again, over the largest live text; the
// figure at half way shows that it levels off.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "editor/TextBuff/MemoryBuffer.h"
#include "editor/TextBuff/Stream.h"
#include "editor/TextBuff/VirtualStreamList.h"

using namespace velanu;

namespace {

double EditsRun(const std::string& path, unsigned seed) {
  TFileStream file(path, TFileMode::fmOpenRead);
  TMemoryBuffer store;
  auto t0 = std::chrono::steady_clock::now();
  {
    TVirtualStreamList chain;
    chain.InsertSegment(TSegmentPtr(new TStreamSegment(&file, 0, static_cast<int32_t>(file.GetSize()))));
    std::mt19937 rng(seed);
    char text[16] = {'<', 'p', '>', 'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\r', '\n'};
    for (int i = 0; i < 10000; ++i) {
      int32_t size = chain.Size();
      int32_t pos = static_cast<int32_t>(rng() % static_cast<uint32_t>(size));
      chain.Seek(pos);
      if (i % 2 == 0)
        chain.InsertSegment(store.Store(text, 1 + static_cast<int32_t>(rng() % 16)));
      else
        chain.Cut(std::min<int32_t>(1 + static_cast<int32_t>(rng() % 64), size - pos));
    }
    std::vector<char> buf(64 * 1024);
    chain.Seek(0);
    int64_t sum = 0;
    for (int32_t left = chain.Size(); left > 0;) {
      int32_t n = std::min<int32_t>(left, static_cast<int32_t>(buf.size()));
      chain.Read(buf.data(), n);
      sum += buf[0];
      left -= n;
    }
    if (sum == 42)
      std::fputs("", stdout); // keeps the read from being optimised away
  }
  auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

// Typing-like edits near a moving caret with the occasional far jump; when
// the live text passes its bound, a range is cut and dropped for good.
void FreeListReuse() {
  constexpr int32_t Bound = 64 * 1024;
  TMemoryBuffer store;
  TVirtualStreamList chain;
  std::mt19937 rng(7);
  char text[64];
  for (char& c : text)
    c = 'x';
  int32_t caret = 0, largest = 0;
  double half = 0;
  for (int i = 1; i <= 1000000; ++i) {
    int32_t size = chain.Size();
    if (rng() % 10 == 0)
      caret = size ? static_cast<int32_t>(rng() % static_cast<uint32_t>(size + 1)) : 0;
    caret = std::clamp<int32_t>(caret + static_cast<int32_t>(rng() % 201) - 100, 0, size);
    int32_t n = 1 + static_cast<int32_t>(rng() % 32);
    chain.Seek(caret);
    chain.InsertSegment(store.Store(text, n));
    caret += n;
    largest = std::max(largest, chain.Size());
    while (chain.Size() > Bound) {
      int32_t at = static_cast<int32_t>(rng() % static_cast<uint32_t>(chain.Size()));
      int32_t cut = std::min<int32_t>(1 + static_cast<int32_t>(rng() % 4096), chain.Size() - at);
      chain.Seek(at);
      chain.Cut(cut);
      if (caret > at)
        caret = std::max(at, caret - cut);
    }
    if (i == 500000)
      half = static_cast<double>(store.MemoryStream()->GetSize()) / largest;
  }
  double ratio = static_cast<double>(store.MemoryStream()->GetSize()) / largest;
  std::printf("textstore.free_list_reuse: %.3f\n", ratio);
  std::printf("textstore.free_list_reuse_500000: %.3f\n", half);
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  std::vector<double> runs;
  for (unsigned seed : {1u, 2u, 3u})
    runs.push_back(EditsRun(argv[1], seed));
  std::sort(runs.begin(), runs.end());
  std::printf("textstore.edits_10000_ms: %.1f\n", runs[1]);
  FreeListReuse();
  return 0;
}
