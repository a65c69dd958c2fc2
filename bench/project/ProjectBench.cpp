// The frame's project-wide search over 10,000 files on disk, through the
// frame itself (offscreen, settings from $VELANU_HOME): the walk over the
// project's list, the on-disk engine, and for replace the save batch with
// backups. Prints the seconds the walk took and what it did.
//   replace WORD NEW   Replace All in all project files, as the replace
//                      panel's All button runs it with no child open
//   find WORD          the same walk finding only: the files that hold WORD
#include <QApplication>

#include <chrono>
#include <cstdio>
#include <string>

#include "editor/FastFind/FastReplacer.h"
#include "editor/TextBuff/SearchBlock.h"
#include "platform/ScriptedPrompter.h"
#include "shell/FrameSearch.h"
#include "shell/MDIFrame.h"

using namespace velanu;

namespace {

double Seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void Settle() {
  for (int i = 0; i < 3; ++i) {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::string cmd = argc > 2 ? argv[1] : "";
  if (!(cmd == "find" || (cmd == "replace" && argc > 3))) {
    std::fprintf(stderr, "usage: bench_project replace WORD NEW | find WORD\n");
    return 2;
  }
  ScriptedPrompter prompts;
  PrompterScope scope(prompts);
  TFrameForm frame;
  frame.show();
  Settle();
  TFrameSearch& host = FrameSearch(frame);
  TSearchState& s = host.SearchState();
  s.SearchText = argv[2];
  s.ReplaceText = cmd == "replace" ? argv[3] : "";
  s.SearchScope = 2;
  s.SearchFileIndex = 0;
  s.SearchCaseSensitive = true;
  s.PromptOnReplace = false;
  s.SearchOptions = frDown | frMatchCase;

  const auto t0 = std::chrono::steady_clock::now();
  long hits = 0;
  if (cmd == "replace") {
    s.SearchOptions |= frReplaceAll;
    host.Search.ReplaceAllInProject();
  } else {
    // Replace All's walk without its replacing: every file visited on disk
    // and searched from its start.
    while (host.Search.NextProjectFile()) {
      int32_t pos = 0;
      if (s.SearchOnDisk && host.Replacer().Find(pos, s.SearchText, s.SearchOptions))
        ++hits;
    }
  }
  const double seconds = Seconds(t0);
  for (const PromptRecord& r : prompts.shown())
    if (r.text.find("was not found") == std::string::npos) {
      std::fprintf(stderr, "bench_project: %s\n", r.text.c_str());
      return 1;
    }
  std::printf("%.6f %ld\n", seconds, hits);
  return 0;
}
