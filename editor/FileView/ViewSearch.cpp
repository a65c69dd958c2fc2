// The view's find command, and the find dialog it was started from.
#include "editor/FileView/LinesViewer.h"
#include "editor/FileView/SearchReplace.h"

#include <QWidget>

namespace velanu {

bool TLinesViewer::FindText(QWidget* FindDialog, const std::string& Text, uint16_t Options) {
  FindOptions = Options;
  std::string parsed;
  ParseSearchText(Text, parsed);
  SetSearchText(parsed);
  setFocus(Qt::OtherFocusReason);
  return Search(FindDialog);
}

void TLinesViewer::PlaceFindDialog(QWidget* Dialog, bool Found) {
  if (!Dialog)
    return;
  if (Found && Dialog->isVisible()) {
    // The top of the caret's row on the screen.
    const QPoint caret = viewport()->mapToGlobal(QPoint(LeftMargin + CaretX, CaretRow * LineHeight));
    const QRect r = Dialog->isWindow() ? Dialog->frameGeometry()
                                       : QRect(Dialog->mapToGlobal(QPoint()), Dialog->size());
    if (r.contains(caret)) {
      // Just above the caret's line where the screen has room, else below.
      const int y = r.height() < caret.y() ? caret.y() - r.height() - 1 : caret.y() + LineHeight + 1;
      const QPoint to(r.left(), y);
      Dialog->move(Dialog->isWindow() ? to : Dialog->parentWidget()->mapFromGlobal(to));
    }
  }
  // Found or not, typing goes on in the dialog.
  if (Dialog->isWindow())
    Dialog->activateWindow();
  else
    Dialog->setFocus(Qt::OtherFocusReason);
}

} // namespace velanu
