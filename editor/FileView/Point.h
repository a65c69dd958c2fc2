#pragma once
// A text position of the view: X the column (characters from the start of
// a view line), Y the view line, both from 0.
#include <cstdint>

namespace velanu {

struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

inline TPoint MakePos(int32_t Col, int32_t Line) { return TPoint{Col, Line}; }

// 0 when B lies before A, 1 when they are equal, 2 when B lies after A;
// lines first, columns only on the same line.
inline uint8_t ComparePos(TPoint A, TPoint B)
{
    if (B.Y != A.Y)
        return B.Y < A.Y ? 0 : 2;
    if (B.X != A.X)
        return B.X < A.X ? 0 : 2;
    return 1;
}

} // namespace velanu
