#include "editor/FileView/SearchReplace.h"

#include "editor/TextBuff/LinesBuffer.h"

namespace velanu {

void ParseSearchText(std::string_view Source, std::string& Dest) {
  std::string out;
  out.reserve(Source.size());
  for (size_t i = 0; i < Source.size(); ++i) {
    const char c = Source[i];
    if (c != '^' || i + 1 == Source.size()) {
      out.push_back(c);
      continue;
    }
    switch (Source[++i]) {
    case 'p': case 'P': out += "\r\n"; break;
    case 't': case 'T': out.push_back('\t'); break;
    case 'l': case 'L': out.push_back('\f'); break;
    case '^': out.push_back('^'); break;
    default: throw EUserError("Unknown Character in search/replace text");
    }
  }
  Dest = std::move(out);
}

TReplaceAllResult ReplaceAll(TLinesBuffer& Text, int32_t Pos, std::string_view S,
                             std::string_view R, uint16_t Options,
                             const std::function<bool(int32_t)>& CheckAbort,
                             const std::function<void(int32_t)>& Grow) {
  TReplaceAllResult result;
  result.Caret = Pos;
  if (S.empty())
    return result;
  const bool down = Options & frDown;
  const int32_t sl = static_cast<int32_t>(S.size());
  const int32_t rl = static_cast<int32_t>(R.size());
  // Searching up, a hit may end at the offset searched from; starting one
  // before the start (or the replacement) keeps both out of every hit.
  int32_t from = down ? Pos : Pos - 1;
  // Replacements that would make the text 2 GiB or more are refused before
  // the first one is made; the hits are counted only near that size.
  const int64_t growth = int64_t(rl) - sl;
  if (growth > 0 && Text.Size() + growth * ((down ? Text.Size() - Pos : Pos) / sl + 1) > 0x7FFFFFFF) {
    int64_t hits = 0;
    for (int32_t at = from; (down || at >= 0) && Text.Search(at, S, Options);
         at = down ? at + sl : at - 1)
      ++hits;
    CheckTextGrowth(Text.Size(), growth * hits);
  }
  for (;;) {
    if (!down && from < 0)
      break;
    int32_t at = from;
    if (!Text.Search(at, S, Options))
      break;
    const bool ok = !CheckAbort || CheckAbort(at);
    CheckTextGrowth(Text.Size(), growth);
    Text.Delete(at, sl);
    if (rl > 0)
      Text.Insert(R.data(), at, rl);
    if (Grow)
      Grow(rl - sl);
    ++result.Count;
    result.Caret = down ? at + rl : at;
    from = down ? at + rl : at - 1;
    if (!ok)
      break;
  }
  return result;
}

} // namespace velanu
