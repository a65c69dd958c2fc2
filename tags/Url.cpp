/*
 * Completes an anchor's open tag by plain appending, so the caller's HREF quote must still be
 * open.
 */
#include "tags/Url.h"

namespace velanu {

std::string URLAnchorTail(const TURLFields& fields, uint8_t caseStyle)
{
    std::string tail = fields.URL + "\"";
    if (!fields.Description.empty())
        tail += " onMouseOver=\"window.status='" + fields.Description + "!'; return true\"";
    if (fields.UseTarget) {
        // Style 2 shares the small spelling with 1, as href does in LinkClick.
        tail += caseStyle == 0 ? " TARGET=\"" : " target=\"";
        tail += fields.Target + "\"";
    }
    tail += ">";
    return tail;
}

} // namespace velanu
