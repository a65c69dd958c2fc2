#pragma once
// A copy of a text to try an edit of several steps on first. Near the
// 2 GiB limit such an edit could be refused at its third insert after two
// went in; tried on the copy, it raises there while the text itself has not
// changed yet. The copy reads the text wherever it was not edited itself
// (nothing is copied up front), keeps its own edits, records no undo steps,
// and lays lines out as the text does: the same metrics, printer, mode,
// output device and wrap width, and the same size limit.

#include <cstdint>

#include "editor/TextBuff/EditStream.h"

namespace velanu {

class TTrialText : public TEditStream {
public:
  // Text must outlive the copy and stay unchanged while it is used.
  explicit TTrialText(TLinesBuffer& Text);
};

// Runs Edit(Trial) on a copy of Text first when Text, grown by MostGrowth
// (an upper bound of what the edit can add), could reach the limit: an
// edit that would pass it raises EMaxText from the copy. Then the caller
// makes the same edit on Text itself. Nothing is tried on a copy, nor on a
// text that refuses every edit.
template <class F> void TryNearTheLimit(TLinesBuffer& Text, int64_t MostGrowth, F&& Edit) {
  if (int64_t(Text.Size()) + MostGrowth <= LargestTextSize)
    return;
  if (dynamic_cast<TTrialText*>(&Text))
    return;
  if (auto* edit = dynamic_cast<TEditStream*>(&Text); edit && edit->ReadOnly)
    return;
  TTrialText trial(Text);
  Edit(static_cast<TLinesBuffer&>(trial));
}

} // namespace velanu
