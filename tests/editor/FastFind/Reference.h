/*
 * Gives the tests a slow but simple model of the engine's search and replace: ReplaceAll calls
 * Find again after a replacement, and Find tries one start after another with MatchAt. Nothing is
 * kept between calls, and the option bits are the engine's own.
 */
#pragma once
// Plain, obviously right search and replace over a std::string, for
// checking the engine against.
#include <algorithm>
#include <cstdint>
#include <string>

#include "editor/FastFind/FastFinder.h"

namespace velanu::testref {

inline bool WordChar(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           c == '_' || (c >= 192 && c != 215 && c != 247);
}

inline bool MatchAt(const std::string& t, int32_t s, const std::string& p, uint16_t options) {
    // The sum is taken in 64 bits so that a start near the top of int32_t cannot overflow.
    if (s < 0 || s + static_cast<int64_t>(p.size()) > static_cast<int64_t>(t.size()))
        return false;
    for (size_t i = 0; i < p.size(); ++i) {
        unsigned char a = t[s + i], b = p[i];
        bool letter = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
        // Flipping bit 0x20 changes the case of ASCII letters only: 'a' (0x61) becomes 'A' (0x41),
        // but '@' would become '`', hence the letter test. Bytes above 127 must match exactly.
        if (a != b && ((options & frMatchCase) || !letter || a != (b ^ 0x20)))
            return false;
    }
    if (options & frWholeWord) {
        if (s > 0 && WordChar(t[s - 1]))
            return false;
        size_t e = s + p.size();
        if (e < t.size() && WordChar(t[e]))
            return false;
    }
    return true;
}

// Forward: the lowest start at or after Pos; backward: the highest start
// whose match ends at or before Pos. -1 when there is none.
inline int32_t Find(const std::string& t, int32_t pos, const std::string& p, uint16_t options) {
    const int32_t n = static_cast<int32_t>(t.size());
    const int32_t L = static_cast<int32_t>(p.size());
    // An empty pattern is never found, which also keeps ReplaceAll from looping forever.
    if (L == 0)
        return -1;
    if (options & frDown) {
        for (int32_t s = std::max(pos, 0); s + L <= n; ++s)
            if (MatchAt(t, s, p, options))
                return s;
    } else {
        // The match's last byte lies at pos or before it: with pos 5 and length 3 the first start
        // tried is 3.
        for (int32_t s = std::min(pos, n - 1) - L + 1; s >= 0; --s)
            if (MatchAt(t, s, p, options))
                return s;
    }
    return -1;
}

inline std::string ReplaceAll(std::string t, int32_t pos, const std::string& p, const std::string& r,
                              uint16_t options, int32_t* count = nullptr) {
    int32_t n = 0;
    for (;;) {
        int32_t s = Find(t, pos, p, options);
        if (s < 0)
            break;
        t.replace(s, p.size(), r);
        ++n;
        // Going on behind the inserted text keeps it from being searched: "aaa" with "a" by "aa"
        // visits 0, 2 and 4 and counts 3.
        if (options & frDown)
            pos = s + static_cast<int32_t>(r.size());
        else if ((pos = s - 1) < 0)
            break;
    }
    if (count)
        *count = n;
    return t;
}

}  // namespace velanu::testref
