#include "editor/FastFind/FastFinder.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace velanu {

namespace {

// Digits, ASCII letters, underscore and the accented letters of
// Windows-1252 (192-255 without the multiplication and division signs).
constexpr std::array<bool, 256> MakeWordChars() {
    std::array<bool, 256> t{};
    for (int c = '0'; c <= '9'; ++c) t[c] = true;
    for (int c = 'A'; c <= 'Z'; ++c) t[c] = true;
    for (int c = 'a'; c <= 'z'; ++c) t[c] = true;
    t['_'] = true;
    for (int c = 192; c <= 255; ++c) t[c] = c != 215 && c != 247;
    return t;
}
constexpr std::array<bool, 256> WordChars = MakeWordChars();

bool IsWordChar(char c) { return WordChars[static_cast<unsigned char>(c)]; }

bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The pattern with what the scan needs of it: the first character is found
// with a byte scan (both of its cases when case is folded), and only there
// is the whole pattern compared.
struct Pattern {
    const char* text;
    int32_t length;
    bool fold;
    char first;
    char firstOther;  // the other case of first, or first itself

    Pattern(const std::string& s, bool ignoreCase)
        : text(s.data()), length(static_cast<int32_t>(s.size())), fold(ignoreCase) {
        first = s[0];
        unsigned char u = static_cast<unsigned char>(first);
        firstOther = fold && IsAsciiLetter(u) ? static_cast<char>(u ^ 0x20) : first;
    }

    // A pattern letter also matches the same letter of the other case in
    // the text; every other pattern character only itself.
    bool MatchesAt(const char* p) const {
        if (!fold)
            return std::memcmp(p + 1, text + 1, static_cast<size_t>(length - 1)) == 0;
        for (int32_t i = 1; i < length; ++i) {
            unsigned char t = static_cast<unsigned char>(p[i]);
            unsigned char c = static_cast<unsigned char>(text[i]);
            if (t != c && !(IsAsciiLetter(c) && t == (c ^ 0x20)))
                return false;
        }
        return true;
    }
};

// The lowest start s in [Index, LastStart] where the pattern matches Buf.
bool ScanForward(const char* Buf, int32_t& Index, int32_t LastStart, const Pattern& P) {
    if (P.first == P.firstOther) {
        while (Index <= LastStart) {
            auto hit = static_cast<const char*>(
                std::memchr(Buf + Index, P.first, static_cast<size_t>(LastStart - Index + 1)));
            if (!hit)
                return false;
            Index = static_cast<int32_t>(hit - Buf);
            if (P.MatchesAt(hit))
                return true;
            ++Index;
        }
        return false;
    }
    // Both cases: keep the next place of each and take the nearer.
    int32_t next[2] = {-1, -1};
    const char firsts[2] = {P.first, P.firstOther};
    while (Index <= LastStart) {
        for (int k = 0; k < 2; ++k) {
            if (next[k] != INT32_MAX && next[k] < Index) {
                auto hit = static_cast<const char*>(std::memchr(
                    Buf + Index, firsts[k], static_cast<size_t>(LastStart - Index + 1)));
                next[k] = hit ? static_cast<int32_t>(hit - Buf) : INT32_MAX;
            }
        }
        int32_t s = std::min(next[0], next[1]);
        if (s == INT32_MAX)
            return false;
        Index = s;
        if (P.MatchesAt(Buf + s))
            return true;
        ++Index;
    }
    return false;
}

// The highest start s in [FirstStart, Index] where the pattern matches Buf.
bool ScanBackward(const char* Buf, int32_t& Index, int32_t FirstStart, const Pattern& P) {
    while (Index >= FirstStart) {
        const char* hit = nullptr;
        for (char c : {P.first, P.firstOther}) {
            auto h = static_cast<const char*>(
                ::memrchr(Buf + FirstStart, c, static_cast<size_t>(Index - FirstStart + 1)));
            if (h && (!hit || h > hit))
                hit = h;
            if (P.first == P.firstOther)
                break;
        }
        if (!hit)
            return false;
        Index = static_cast<int32_t>(hit - Buf);
        if (P.MatchesAt(hit))
            return true;
        --Index;
    }
    return false;
}

}  // namespace

TFastFinder::TFastFinder() = default;

TFastFinder::~TFastFinder() {
    delete[] FBuffer;
}

void TFastFinder::Open(const std::string& FileName) {
    if (FileName.empty()) {
        Close();
        return;
    }
    auto refuse = [&](const char* why) {
        throw EFOpenError("Cannot open file \"" + FileName + "\". " + why);
    };
    // Checked before the open too: opening a pipe for reading would block.
    FileIdentity id = identityOf(FileName);
    if (id.exists && !id.regular)
        refuse("Not a regular file");
    auto stream = std::make_unique<TFileStream>(FileName, TFileMode::fmOpenRead);
    id = identityOf(stream->Handle());
    if (!id.regular)
        refuse("Not a regular file");
    if (id.size > MaxFileSize)
        refuse("Files of 2 GiB and more are not opened");
    SetStream(std::move(stream));
    FFileName = FileName;
    FIdentity = id;
    if (OnChange)
        OnChange(this);
}

void TFastFinder::Close() {
    FFileName.clear();
    FIdentity = {};
    if (OnChange)
        OnChange(this);
    SetStream(nullptr);
}

void TFastFinder::SetStream(std::unique_ptr<TFileStream> Stream) {
    FStream.reset();
    FSize = 0;
    FStream = std::move(Stream);
    FWinStart = -1;
    FWinCount = 0;
    if (!FBuffer)
        AllocBuffer(DefaultBufSize);
    if (FStream)
        FSize = static_cast<int32_t>(FStream->GetSize());
}

void TFastFinder::AllocBuffer(uint32_t NewSize) {
    delete[] FBuffer;
    FBuffer = nullptr;
    // One spare byte: the pointer to the end of a full window stays inside.
    FBuffer = new char[NewSize + 1];
    FBufSize = NewSize;
    FQuarter = NewSize / 4;
    if (FWinStart != -1) {
        int32_t start = FWinStart;
        ReadWindow(FBuffer, start,
                   static_cast<uint32_t>(std::min<int64_t>(FBufSize, FSize - start)));
    }
}

char* TFastFinder::GetBufPtr(int32_t Pos) {
    if (FWinStart != -1 && Pos >= FWinStart && Pos < FWinStart + static_cast<int32_t>(FWinCount))
        return FBuffer + (Pos - FWinStart);
    const int32_t buf = static_cast<int32_t>(FBufSize);
    const int32_t quarter = static_cast<int32_t>(FQuarter);
    int32_t start;
    if (FWinStart < Pos)
        start = std::max(0, std::min(Pos - quarter, FSize - buf));
    else
        start = std::max(0, std::min(Pos + quarter, FSize) - buf);
    ReadWindow(FBuffer, start, static_cast<uint32_t>(std::min(buf, FSize - start)));
    return FBuffer + (Pos - FWinStart);
}

void TFastFinder::ReadWindow(char* Buf, int32_t Start, uint32_t Count) {
    if (!FStream)
        return;
    FWinStart = Start;
    FWinCount = 0;
    // A file cut short since Open raises here instead of showing less.
    FWinCount = static_cast<uint32_t>(FStream->ReadAt(Start, Buf, static_cast<int32_t>(Count)));
}

void TFastFinder::ReadText(int32_t Pos, char* Dest, int32_t Count) {
    if (FWinStart != -1 && Pos >= FWinStart &&
        Pos + Count <= FWinStart + static_cast<int32_t>(FWinCount)) {
        std::memcpy(Dest, FBuffer + (Pos - FWinStart), static_cast<size_t>(Count));
        return;
    }
    FStream->ReadBufferAt(Pos, Dest, Count);
}

char TFastFinder::CharAt(int32_t Pos) {
    if (Pos >= FWinStart && Pos < FWinStart + static_cast<int32_t>(FWinCount))
        return FBuffer[Pos - FWinStart];
    char c;
    ReadText(Pos, &c, 1);
    return c;
}

bool TFastFinder::WordBoundaries(int32_t Start, int32_t Length) {
    // The text's real neighbours count, wherever the window ends; only the
    // start and the end of the text stand for non-word characters.
    if (Start > 0 && IsWordChar(CharAt(Start - 1)))
        return false;
    return Start + Length >= FSize || !IsWordChar(CharAt(Start + Length));
}

bool TFastFinder::Cancelled(int32_t Done) {
    bool cancelled = false;
    if (OnSearchStatus)
        OnSearchStatus(this, Done, cancelled);
    return cancelled;
}

bool TFastFinder::Find(int32_t& Pos, const std::string& S, uint16_t Options) {
    if (static_cast<int32_t>(S.size()) > MaxPattern)
        throw EFindStringError();
    if (!FStream || FSize == 0 || S.empty())
        return false;
    return (Options & frDown) ? FindForward(Pos, S, Options) : FindBackward(Pos, S, Options);
}

// Window by window from Pos. Every start from Pos up to the window's end is
// tried: those whose match lies in the window at once, those whose match
// runs over the window's end through a span read once the next window is
// loaded (where the window rule has usually brought those characters).
bool TFastFinder::FindForward(int32_t& Pos, const std::string& S, uint16_t Options) {
    const Pattern pat(S, !(Options & frMatchCase));
    const bool whole = Options & frWholeWord;
    const int32_t L = pat.length;
    std::array<char, 2 * MaxPattern> span;
    int32_t spanFirst = -1, spanLast = -1;  // starts held back for the span
    int32_t from = std::max(Pos, 0);

    for (;;) {
        if (from < FSize)
            GetBufPtr(from);
        if (spanFirst >= 0) {
            int32_t end = std::min(FSize - 1, spanLast + L - 1);
            int32_t n = end - spanFirst + 1;
            int32_t lastStart = std::min(spanLast - spanFirst, n - L);
            if (lastStart >= 0) {
                ReadText(spanFirst, span.data(), n);
                for (int32_t i = 0; ScanForward(span.data(), i, lastStart, pat); ++i)
                    if (!whole || WordBoundaries(spanFirst + i, L)) {
                        Pos = spanFirst + i;
                        return true;
                    }
            }
            spanFirst = -1;
        }
        if (from > FSize - L)
            return false;
        const int32_t w0 = FWinStart;
        const int32_t w1 = FWinStart + static_cast<int32_t>(FWinCount) - 1;
        const int32_t lastStart = w1 - L + 1 - w0;
        for (int32_t i = from - w0; ScanForward(FBuffer, i, lastStart, pat); ++i)
            if (!whole || WordBoundaries(w0 + i, L)) {
                Pos = w0 + i;
                return true;
            }
        spanFirst = std::max(from, w1 - L + 2);
        spanLast = w1;
        if (spanFirst > spanLast)
            spanFirst = -1;
        from = w1 + 1;
        if (Cancelled(w1) || from >= FSize)
            return false;
    }
}

// The mirror image: matches end at or before Pos, the highest start wins,
// and the span holds the starts just before the window's first character.
bool TFastFinder::FindBackward(int32_t& Pos, const std::string& S, uint16_t Options) {
    const Pattern pat(S, !(Options & frMatchCase));
    const bool whole = Options & frWholeWord;
    const int32_t L = pat.length;
    std::array<char, 2 * MaxPattern> span;
    int32_t spanFirst = -1, spanLast = -1;
    // A match may not run past the text's last character.
    int32_t limit = std::min(Pos, FSize - 1);

    for (;;) {
        if (limit >= 0)
            GetBufPtr(limit);
        if (spanFirst >= 0) {
            int32_t n = spanLast + L - 1 - spanFirst + 1;
            ReadText(spanFirst, span.data(), n);
            for (int32_t i = spanLast - spanFirst; ScanBackward(span.data(), i, 0, pat); --i)
                if (!whole || WordBoundaries(spanFirst + i, L)) {
                    Pos = spanFirst + i;
                    return true;
                }
            spanFirst = -1;
        }
        if (limit < L - 1)
            return false;
        const int32_t w0 = FWinStart;
        for (int32_t i = limit - L + 1 - w0; ScanBackward(FBuffer, i, 0, pat); --i)
            if (!whole || WordBoundaries(w0 + i, L)) {
                Pos = w0 + i;
                return true;
            }
        spanFirst = std::max(0, w0 - L + 1);
        spanLast = std::min(w0 - 1, limit - L + 1);
        if (spanFirst > spanLast)
            spanFirst = -1;
        limit = w0 - 1;
        if (Cancelled(w0) || limit < 0)
            return false;
    }
}

}  // namespace velanu
