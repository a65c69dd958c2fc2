/*
 * Keeps one conversation, made on the first call and then shared.
 */
#include "platform/qt/DdeClientConv.h"

namespace velanu {

TDdeClientConv& DdeClientConv()
{
    static TNoServerDdeClientConv conv;
    return conv;
}

} // namespace velanu
