#include "editor/FileView/LinesViewer.h"
#include "editor/FileView/SearchReplace.h"

namespace velanu {

bool TLinesViewer::FindText(void* FindDialog, const std::string& Text, uint16_t Options) {
  FindOptions = Options;
  std::string parsed;
  ParseSearchText(Text, parsed);
  SetSearchText(parsed);
  setFocus(Qt::OtherFocusReason);
  return Search(FindDialog);
}

} // namespace velanu
