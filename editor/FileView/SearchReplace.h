#pragma once
// Find and replace texts as the user types them, and replace-all over the
// text store.
//
// Escapes: ^p (CR LF), ^t (TAB), ^l (form feed) in either case, ^^ for the
// caret itself; a caret at the very end stands for itself. Texts are not
// cut to a length: a search pattern too long for the store's search is
// refused there, rather than a shorter pattern being replaced silently.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "editor/FileView/ViewErrors.h"
#include "editor/TextBuff/SearchBlock.h"

namespace velanu {

class TLinesBuffer;

// The find options bit that asks for one replacement; the search ignores
// it (replace all has its bit beside the search's own).
enum : uint16_t { frReplace = 0x0200 };

// Raises EUserError "Unknown Character in search/replace text" for a caret
// followed by anything else.
void ParseSearchText(std::string_view Source, std::string& Dest);

struct TReplaceAllResult {
  int32_t Count = 0;
  // Where the caret belongs: after the last replacement searching down, at
  // its start searching up; the start offset when nothing was replaced.
  int32_t Caret = 0;
};

// Replaces every hit of S by R from Pos, towards the end with frDown in
// Options, else towards the start. Searching down a hit begins at or after
// Pos; searching up it ends before Pos, and each next hit ends before the
// replacement just made, so no replacement is ever searched again.
// CheckAbort is asked with the offset of each hit before it is replaced;
// false ends the run after that replacement. Grow follows the text's size
// (the length difference per replacement) for the progress total.
TReplaceAllResult ReplaceAll(TLinesBuffer& Text, int32_t Pos, std::string_view S,
                             std::string_view R, uint16_t Options,
                             const std::function<bool(int32_t Pos)>& CheckAbort = {},
                             const std::function<void(int32_t Delta)>& Grow = {});

} // namespace velanu
