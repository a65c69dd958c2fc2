/*
 * Shifts ASCII letters to the other case in a by-value copy, so length and byte positions still
 * match the caller's text.
 */
#include "tags/CaseText.h"

namespace velanu {

std::string UpperCaseAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string LowerCaseAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

} // namespace velanu
