#include "editor/FileView/ColumnText.h"

#include <algorithm>

#include "editor/TextBuff/TrialText.h"

namespace velanu {

namespace {

// Column text measured by the same layout as the view's text.
class TRowsText : public TLinesBuffer {
public:
  explicit TRowsText(std::string_view Data) : FData(Data) {
    FSize = static_cast<int32_t>(FData.size());
    SetWindow(FData.data(), FData.data() + std::max<int32_t>(FSize - 1, 0));
  }
  char* GetCharPtr(int32_t Pos) override { return FData.data() + Pos; }

private:
  std::string FData;
};

struct TLine {
  int32_t Start = 0;
  int32_t End = 0;    // after its last character shown
  int32_t Width = 0;
  int32_t Next = 0;   // start of the line after it
  bool HasNext = false;
};

TLine MeasureLine(TLinesBuffer& Text, int32_t Start) {
  TLine line;
  line.Start = line.End = line.Next = Start;
  if (Start >= Text.Size())
    return line;
  int32_t count = 0;
  line.HasNext = Text.NextLine(line.Next, line.Width, count);
  line.End = Start + count;
  return line;
}

// The offset of the first character of the line that does not lie wholly
// before pixel X.
int32_t OffsetAtX(TLinesBuffer& Text, const TLine& Line, int32_t X) {
  int32_t pos = Line.Start, width = 0;
  Text.PosFromX(pos, X, width);
  return std::clamp(pos, Line.Start, Line.End);
}

} // namespace

int32_t ViewLineStart(TLinesBuffer& Text, int32_t Pos) {
  Pos = std::clamp(Pos, 0, Text.Size());
  int32_t start = Pos;
  Text.PrevLineStart(start);
  for (;;) {
    const TLine line = MeasureLine(Text, start);
    if (!line.HasNext || line.Next > Pos)
      return start;
    start = line.Next;
  }
}

std::string CopyColumnRows(TLinesBuffer& Text, int32_t LineStart, int32_t Rows,
                           int32_t Left, int32_t Right) {
  if (Left > Right)
    std::swap(Left, Right);
  std::string out;
  std::string row;
  int32_t start = LineStart;
  for (int32_t i = 0; i < Rows; ++i) {
    const TLine line = MeasureLine(Text, start);
    const int32_t a = OffsetAtX(Text, line, Left);
    const int32_t b = OffsetAtX(Text, line, Right);
    Text.GetText(a, b - a, row);
    out += row;
    out += "\r\n";
    if (!line.HasNext)
      start = Text.Size() + 1;  // rows past the text are empty
    else
      start = line.Next;
  }
  return out;
}

std::vector<std::string> SplitColumnRows(std::string_view Data, TCharMetrics* Canvas,
                                         TlbModes Mode, int32_t MaxWidth, TCharMetrics* Printer) {
  std::vector<std::string> rows;
  TRowsText text(Data);
  text.SetCanvas(Canvas);
  text.SetPrinter(Printer);
  text.SetMode(Mode);
  text.SetMaxWidth(MaxWidth);
  int32_t pos = 0;
  std::string row;
  while (pos < text.Size()) {
    const TLine line = MeasureLine(text, pos);
    text.GetText(line.Start, line.End - line.Start, row);
    rows.push_back(row);
    pos = line.Next;
  }
  return rows;
}

int32_t DeleteColumnRows(TLinesBuffer& Text, int32_t FirstStart, int32_t Rows, int32_t Left,
                         int32_t Right) {
  if (Left > Right)
    std::swap(Left, Right);
  // Deleting from a row never moves the start of a row above it, so the
  // starts are found once, top down, and the rows are cut bottom up.
  std::vector<int32_t> starts;
  for (int32_t start = FirstStart; int32_t(starts.size()) < Rows;) {
    starts.push_back(start);
    const TLine line = MeasureLine(Text, start);
    if (!line.HasNext)
      break;
    start = line.Next;
  }
  int32_t total = 0;
  for (auto i = starts.rbegin(); i != starts.rend(); ++i) {
    const TLine line = MeasureLine(Text, *i);
    const int32_t a = OffsetAtX(Text, line, Left);
    const int32_t b = OffsetAtX(Text, line, Right);
    if (b <= a)
      continue;
    const int32_t before = Text.Size();
    Text.Delete(a, b - a);
    if (Text.Size() == before)
      break;  // refused (write protection): the other rows would be too
    total += b - a;
  }
  return total;
}

int64_t ColumnRowsGrowthBound(TLinesBuffer& Text, int32_t Pos,
                              const std::vector<std::string>& Rows) {
  // Each row adds its bytes, spaces up to its x and at most one line break;
  // a page-break line at the end of the text may need one more.
  const int32_t x = Text.TextWidth(ViewLineStart(Text, Pos), Pos);
  const int64_t pad = x / std::max(Text.GetCharWidth(' '), 1);
  int64_t most = 2;
  for (const std::string& row : Rows)
    most += int64_t(row.size()) + pad + 2;
  return most;
}

namespace {

int32_t PasteRows(TLinesBuffer& Text, int32_t Pos, const std::vector<std::string>& Rows,
                  int32_t* LastRow) {
  // A text that refuses an edit (write protection) ends the paste there.
  auto put = [&Text](std::string_view S, int32_t At) {
    const int32_t before = Text.Size();
    Text.Insert(S.data(), At, static_cast<int32_t>(S.size()));
    return Text.Size() == before + static_cast<int32_t>(S.size());
  };
  // The line after the one that starts at Start, made when Make is set and
  // there is none; -1 when there is none.
  auto lineAfter = [&](int32_t Start, bool Make) {
    TLine line = MeasureLine(Text, Start);
    if (!line.HasNext) {
      if (!Make || !put("\r\n", Text.Size()))
        return -1;
      line = MeasureLine(Text, Start);
    }
    return line.Next;
  };
  // Rows from here on are empty: they are put on lines that exist, but no
  // line is made for them.
  size_t filled = Rows.size();
  while (filled > 0 && Rows[filled - 1].empty())
    --filled;
  int32_t start = ViewLineStart(Text, Pos);
  const int32_t x = Text.TextWidth(start, Pos);
  const int32_t space = std::max(Text.GetCharWidth(' '), 1);
  int32_t end = Pos;
  if (LastRow)
    *LastRow = Pos;
  for (size_t i = 0; i < Rows.size(); ++i) {
    const std::string& row = Rows[i];
    const TLine line = MeasureLine(Text, start);
    int32_t at;
    if (x <= line.Width) {
      at = OffsetAtX(Text, line, x);
    } else {
      at = line.End;
      const int32_t pad = (x - line.Width) / space;
      if (pad > 0) {
        if (!put(std::string(static_cast<size_t>(pad), ' '), at))
          return end;
        at += pad;
      }
    }
    if (!row.empty() && !put(row, at))
      return end;
    end = at + static_cast<int32_t>(row.size());
    if (LastRow)
      *LastRow = at;
    if (!row.empty() && end == Text.Size()) {
      if (!put("\r\n", end))
        return end;
      end += 2;
    }
    if (i + 1 == Rows.size())
      break;
    const bool make = i + 1 < filled;
    start = lineAfter(start, make);
    while (start >= 0 && Text.IsPageBreak(start))
      start = lineAfter(start, make);
    if (start < 0)
      return end;
  }
  return end;
}

} // namespace

int32_t PasteColumnRows(TLinesBuffer& Text, int32_t Pos, const std::vector<std::string>& Rows,
                        int32_t* LastRow) {
  TryNearTheLimit(Text, ColumnRowsGrowthBound(Text, Pos, Rows),
                  [&](TLinesBuffer& Trial) { PasteRows(Trial, Pos, Rows, nullptr); });
  return PasteRows(Text, Pos, Rows, LastRow);
}

} // namespace velanu
