#pragma once
// The editor control with a text store of its own: any stream can become
// its whole text.

#include <memory>

#include "editor/FileView/BigEditor.h"
#include "editor/TextBuff/EditStream.h"

namespace velanu {

class TStreamEditor : public TBigEditor {
public:
  explicit TStreamEditor(QWidget* AOwner = nullptr);

  // Makes Stream the whole text: cleared first, undo history emptied, not
  // modified. A stream the text cannot take (over MaxTextSize, or 2 GiB and
  // more) is refused with EMaxText before anything is cleared.
  void AttachStream(std::unique_ptr<TStream> Stream);
};

} // namespace velanu
