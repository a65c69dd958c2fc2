#include "editor/FastFind/FastFinder.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace velanu {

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
    // The stream opens without waiting (a pipe would block) and refuses
    // whatever is not a regular file.
    auto stream = std::make_unique<TFileStream>(FileName, TFileMode::fmOpenRead);
    FileIdentity id = identityOf(stream->Opened());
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
    // A quarter of at least one byte: the backward rule keeps Pos inside
    // the new window only then.
    NewSize = std::max<uint32_t>(NewSize, 4);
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
    if (Start > 0 && IsWordChar(static_cast<unsigned char>(CharAt(Start - 1))))
        return false;
    return Start + Length >= FSize || !IsWordChar(static_cast<unsigned char>(CharAt(Start + Length)));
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
    const bool fold = !(Options & frMatchCase);
    const bool whole = Options & frWholeWord;
    const int32_t L = static_cast<int32_t>(S.size());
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
                for (int32_t i = 0; ScanPattern(span.data(), i, n - 1, S, fold, false) && i <= lastStart; ++i)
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
        for (int32_t i = from - w0; ScanPattern(FBuffer, i, w1 - w0, S, fold, false); ++i)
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
    const bool fold = !(Options & frMatchCase);
    const bool whole = Options & frWholeWord;
    const int32_t L = static_cast<int32_t>(S.size());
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
            // The scan takes the highest end allowed; a rejected hit at i
            // leaves ends up to i + L - 2.
            for (int32_t end = n - 1, i = end; ScanPattern(span.data(), i = end, end, S, fold, true);
                 end = i + L - 2)
                if (!whole || WordBoundaries(spanFirst + i, L)) {
                    Pos = spanFirst + i;
                    return true;
                }
            spanFirst = -1;
        }
        if (limit < L - 1)
            return false;
        const int32_t w0 = FWinStart;
        for (int32_t end = limit - w0, i = end; ScanPattern(FBuffer, i = end, end, S, fold, true);
             end = i + L - 2)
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
