// Figures of the editor control over large files, offscreen. Each
// subcommand prints its measure; run.sh turns them into figures.
//   open FILE    best time of opening FILE in the editor and painting its
//                first screen, in microseconds
//   count FILE   seconds the idle-time counter takes to count every line
//   countwrapped FILE   the same with lines wrapped at 80 average characters
//   type FILE    median microseconds from a typed key to the painted
//                screen, in the middle of FILE after 10,000 edits
#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "editor/FileView/BigEditor.h"

using namespace velanu;

namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::time_point t0) {
  return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

std::unique_ptr<TBigEditor> OpenEditor(const char* Name, TWrapModes Wrap = opWrapScreenWidth) {
  auto ed = std::make_unique<TBigEditor>();
  ed->WrapMode = Wrap;
  auto text = std::make_unique<TEditStream>();
  text->SetStream(std::make_unique<TFileStream>(Name, TFileMode::fmOpenRead));
  ed->SetBuffer(std::move(text));
  ed->resize(800, 600);
  ed->show();
  ed->viewport()->repaint();
  return ed;
}

int Open(const char* Name) {
  double best = 1e30;
  for (int i = 0; i < 7; ++i) {
    const auto t0 = Clock::now();
    auto ed = OpenEditor(Name);
    best = std::min(best, Micros(t0));
  }
  std::printf("%.1f\n", best);
  return 0;
}

int Count(const char* Name, bool Wrapped) {
  // Unwrapped, the lines counted are the ones wc counts; wrapped, lines
  // break at 80 average characters.
  auto ed = OpenEditor(Name, opNone);
  if (Wrapped) {
    ed->MaxLineLength = 80;
    ed->SetWrapMode(opAbsoluteWrap);
  }
  const auto t0 = Clock::now();
  bool done = false;
  while (!done)
    ed->AppIdle(done);
  std::printf("%.6f %d\n", Micros(t0) / 1e6, ed->LastLine);
  return 0;
}

void Key(TBigEditor& Ed, char Ch) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (Ch - 'a'), Qt::NoModifier, QString(QChar(Ch)));
  QApplication::sendEvent(&Ed, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + (Ch - 'a'), Qt::NoModifier, QString(QChar(Ch)));
  QApplication::sendEvent(&Ed, &release);
}

int Type(const char* Name) {
  auto ed = OpenEditor(Name);
  ed->setFocus();
  const int32_t size = ed->GetTextSize();
  // Reach the middle as the user would, by a jump, then make 10,000 edits
  // in 100 places around it: typing, deleting, new lines.
  ed->JumpToLine(ed->LastLine / 2);
  const int32_t middle = ed->GetCaretOffset();
  for (int spot = 0; spot < 100; ++spot) {
    ed->GotoOffset(Min(size - 1, middle + (spot * 4099) % 400000), false);
    for (int i = 0; i < 100; ++i) {
      switch (i % 10) {
      case 7: ed->DeleteChar(); break;
      case 9: ed->NewLine(); break;
      default: ed->TypeChar('x'); break;
      }
    }
  }
  ed->GotoOffset(middle, false);
  bool done = false;
  for (int i = 0; i < 200 && !done; ++i)
    ed->AppIdle(done);
  ed->viewport()->repaint();
  std::vector<double> times;
  for (int i = 0; i < 101; ++i) {
    const auto t0 = Clock::now();
    Key(*ed, static_cast<char>('a' + i % 26));
    ed->viewport()->repaint();
    times.push_back(Micros(t0));
  }
  std::sort(times.begin(), times.end());
  std::printf("%.1f\n", times[times.size() / 2]);
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_viewer open|count|countwrapped|type FILE\n");
    return 2;
  }
  const std::string cmd = argv[1];
  if (cmd == "open")
    return Open(argv[2]);
  if (cmd == "count")
    return Count(argv[2], false);
  if (cmd == "countwrapped")
    return Count(argv[2], true);
  if (cmd == "type")
    return Type(argv[2]);
  return 2;
}
