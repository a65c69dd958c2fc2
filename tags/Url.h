#pragma once
// The link dialog's values and the text they add to an anchor that the tag
// generator has begun with its HREF word.
#include <cstdint>
#include <string>

namespace velanu {

struct TURLFields {
    std::string LinkText;     // in: the selection; out: the link text
    std::string URL;
    std::string Description;  // status-bar text; empty = none
    bool UseTarget = false;
    std::string Target;
};

// Everything after `HREF="`: the URL, its closing quote, the optional
// status-bar script and target, and the `>` that ends the open tag.
std::string URLAnchorTail(const TURLFields& fields, uint8_t caseStyle);

} // namespace velanu
