#include "editor/FastFind/FastReplacer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "editor/TextBuff/MemoryBuffer.h"
#include "editor/TextBuff/VirtualStreamList.h"

namespace velanu {

// The text is PieceList with the one pending edit applied: PendingDelete
// characters at PendingPos not yet cut from PieceList, then PendingInsert
// characters that so far live only in the window. The window always shows
// the text itself, so searching on after an edit needs no reload; any
// reload, write or out-of-window read commits the pending edit first.

TFastReplacer::TFastReplacer()
    : FMemoryBuffer(std::make_unique<TMemoryBuffer>()),
      FPieceList(std::make_unique<TVirtualStreamList>()) {}

TFastReplacer::~TFastReplacer() {
    // The pieces name the file stream and the store: drop them first.
    FPieceList.reset();
    FMemoryBuffer.reset();
}

void TFastReplacer::SetStream(std::unique_ptr<TFileStream> Stream) {
    FPieceList->Clear();
    FPendingPos = -1;
    FPendingInsert = 0;
    FPendingDelete = 0;
    TFastFinder::SetStream(std::move(Stream));
    if (TFastFinder::Stream() && FSize > 0)
        FPieceList->InsertSegment(TSegmentPtr(new TStreamSegment(TFastFinder::Stream(), 0, FSize)));
}

void TFastReplacer::AllocBuffer(uint32_t NewSize) {
    // The pending insert lives in the old buffer.
    FlushPending();
    TFastFinder::AllocBuffer(NewSize);
}

void TFastReplacer::SeekPieces(int32_t Pos) {
    try {
        FPieceList->Seek(Pos);
    } catch (const EInternalError& e) {
        std::string text = e.what();
        if (auto at = text.find(InternalErrorSuffix); at != std::string::npos)
            text.erase(at);
        throw ESeekError(text);
    }
}

void TFastReplacer::ReadWindow(char* Buf, int32_t Start, uint32_t Count) {
    FlushPending();
    SeekPieces(Start);
    FWinStart = Start;
    FWinCount = 0;
    if (Count > 0)
        FWinCount = static_cast<uint32_t>(FPieceList->Read(Buf, static_cast<int32_t>(Count)));
}

char* TFastReplacer::GetBufPtr(int32_t Pos) {
    // An insert at the end of the text stays in the window's free slot.
    if (Pos == FSize && FWinStart != -1 && FWinStart + static_cast<int32_t>(FWinCount) == FSize &&
        FWinCount < FBufSize)
        return FBuffer + FWinCount;
    return TFastFinder::GetBufPtr(Pos);
}

void TFastReplacer::ReadText(int32_t Pos, char* Dest, int32_t Count) {
    if (FWinStart != -1 && Pos >= FWinStart &&
        Pos + Count <= FWinStart + static_cast<int32_t>(FWinCount)) {
        std::memcpy(Dest, FBuffer + (Pos - FWinStart), static_cast<size_t>(Count));
        return;
    }
    FlushPending();
    SeekPieces(Pos);
    FPieceList->Read(Dest, Count);
}

void TFastReplacer::FlushPending() {
    if (FPendingPos < 0)
        return;
    if (FPendingDelete > 0 || FPendingInsert > 0) {
        SeekPieces(FPendingPos);
        if (FPendingDelete > 0) {
            FPieceList->Cut(FPendingDelete);  // released at once
            FPendingDelete = 0;
        }
        if (FPendingInsert > 0) {
            FPieceList->InsertSegment(
                FMemoryBuffer->Store(FBuffer + (FPendingPos - FWinStart), FPendingInsert));
            FPendingInsert = 0;
        }
    }
    FPendingPos = -1;
}

void TFastReplacer::Delete(int32_t Pos, int32_t Count) {
    if (Pos < 0 || Count < 0 || Pos + Count > FSize)
        throw EInternalError("Internal Error - Deletion passed End of File");
    if (Count == 0)
        return;
    if (FPendingInsert > 0 || Pos + Count < FPendingPos || Pos > FPendingPos)
        FlushPending();
    // Loading the window may commit the pending edit; only then does this
    // delete start a pending edit of its own.
    char* p = GetBufPtr(Pos);
    if (FPendingDelete == 0 && FPendingInsert == 0)
        FPendingPos = Pos;
    else
        FPendingPos = Pos;  // a delete that ends at the pending edit moves it down
    FPendingDelete += Count;
    FSize -= Count;
    const int32_t at = Pos - FWinStart;
    const int32_t winEnd = static_cast<int32_t>(FWinCount);
    if (at + Count >= winEnd) {
        FWinCount = static_cast<uint32_t>(at);
    } else {
        std::memmove(p, p + Count, static_cast<size_t>(winEnd - at - Count));
        FWinCount -= static_cast<uint32_t>(Count);
    }
}

void TFastReplacer::Insert(const char* Buf, int32_t Pos, int32_t Count) {
    if (Pos < 0 || Pos > FSize)
        throw EInternalError("Insert past End of File");
    if (Count <= 0)
        return;
    CheckTextGrowth(FSize, Count);
    if (FPendingPos < 0 || Pos < FPendingPos || Pos > FPendingPos + FPendingInsert)
        FlushPending();
    char* p = GetBufPtr(Pos);
    if (FPendingDelete == 0 && FPendingInsert == 0)
        FPendingPos = Pos;
    const int32_t bufSize = static_cast<int32_t>(FBufSize);
    const int32_t at = Pos - FWinStart;
    const int32_t winCount = static_cast<int32_t>(FWinCount);

    if (FPendingPos - FWinStart + FPendingInsert + Count < bufSize) {
        // Room in the buffer: what follows moves up; characters pushed past
        // the buffer's end leave the window only (PieceList still has them).
        int32_t keep = std::min(winCount - at, bufSize - at - Count);
        if (keep > 0)
            std::memmove(p + Count, p, static_cast<size_t>(keep));
        std::memcpy(p, Buf, static_cast<size_t>(Count));
        FWinCount = static_cast<uint32_t>(std::min(winCount + Count, bufSize));
        FSize += Count;
        FPendingInsert += Count;
    } else if (FPendingPos > FWinStart + Count) {
        // Room before the pending edit: the window slides on by Count.
        std::memmove(FBuffer, FBuffer + Count, static_cast<size_t>(at - Count));
        FWinStart += Count;
        std::memcpy(FBuffer + (Pos - FWinStart), Buf, static_cast<size_t>(Count));
        FSize += Count;
        FPendingInsert += Count;
    } else {
        // Too long for the window: straight into the store as a piece.
        FlushPending();
        FWinCount = static_cast<uint32_t>(at);
        SeekPieces(Pos);
        FPieceList->InsertSegment(FMemoryBuffer->Store(Buf, Count));
        FSize += Count;
        FPendingPos = -1;
    }
}

void TFastReplacer::WriteTo(TStream& Dest, int32_t Start, int32_t Count) {
    FlushPending();
    SeekPieces(Start);
    FPieceList->CopyTo(Dest, Count);
}

int32_t TFastReplacer::ReplaceAll(int32_t& Pos, const std::string& FindStr,
                                  const std::string& ReplaceStr, uint16_t Options) {
    if (FindStr.empty())
        return 0;
    const int32_t findLength = static_cast<int32_t>(FindStr.size());
    const int32_t replaceLength = static_cast<int32_t>(ReplaceStr.size());
    int32_t count = 0;
    while (Find(Pos, FindStr, Options)) {
        // A replacement that would make the text 2 GiB or more is refused
        // whole; the caller does not save what was replaced before it.
        CheckTextGrowth(FSize, int64_t(replaceLength) - findLength);
        Delete(Pos, findLength);
        Insert(ReplaceStr.data(), Pos, replaceLength);
        ++count;
        if (Options & frDown) {
            Pos += replaceLength;
        } else {
            // The next match must end before this replacement begins.
            if (Pos == 0)
                break;
            --Pos;
        }
    }
    return count;
}

namespace {

// The save's failures in this engine's own words where it has them.
[[noreturn]] void RaiseSaveError(const ESafeSaveError& e) {
    switch (e.failure()) {
    case SafeSaveFailure::BackupFailed:
        throw ESaveError("Unable to rename current file to \".bak\" file");
    case SafeSaveFailure::ReplaceFailed:
        throw ESaveError("Unable to replace current file");
    case SafeSaveFailure::CreateFailed:
        throw EFCreateError(e.what());
    case SafeSaveFailure::WriteFailed:
        throw EWriteError(e.what());
    case SafeSaveFailure::ReadOnly:
        throw ESaveError("The file is read only for this user");
    default:
        throw ESaveError(e.what());
    }
}

}  // namespace

void TFastReplacer::BeginSaveBatch() {
    if (!FBatch)
        FBatch = std::make_unique<SafeSaveBatch>();
}

std::vector<std::pair<std::string, std::string>> TFastReplacer::CommitSaveBatch() {
    std::vector<std::pair<std::string, std::string>> failures;
    if (!FBatch)
        return failures;
    auto batch = std::move(FBatch);
    for (auto& outcome : batch->commit()) {
        if (!outcome.error)
            continue;
        try {
            try {
                std::rethrow_exception(outcome.error);
            } catch (const ESafeSaveError& e) {
                RaiseSaveError(e);
            }
        } catch (const std::exception& e) {
            failures.emplace_back(outcome.path, e.what());
        }
    }
    return failures;
}

void TFastReplacer::Save() {
    SaveToFile(FileName());
}

void TFastReplacer::SaveToFile(const std::string& Name) {
    if (!TFastFinder::Stream() || Name.empty())
        throw ESaveError("No file is open to be saved");
    FlushPending();

    SafeSaveOptions options;
    options.tempExt = ".$$$";
    options.backupExt = ".bak";
    options.backup = BackupMode::Keep;
    // The rename would replace a file the user may not write.
    options.refuseReadOnly = true;
    // Writing over the file that was opened: it must still be that file,
    // unchanged, or the unchanged stretches would be copied from another.
    if (Name == FileName() || identityOf(Name).sameFile(OpenedIdentity()))
        options.expected = OpenedIdentity();

    auto writer = [this](SafeSaveSink& sink) {
        std::vector<char> chunk(static_cast<size_t>(std::clamp<int32_t>(FSize, 1, 65536)));
        SeekPieces(0);
        for (int32_t left = FSize; left > 0;) {
            int32_t n = std::min<int32_t>(left, static_cast<int32_t>(chunk.size()));
            FPieceList->Read(chunk.data(), n);
            sink.write(chunk.data(), static_cast<size_t>(n));
            left -= n;
        }
    };
    try {
        if (FBatch)
            FBatch->add(Name, writer, options);
        else
            safeSave(Name, writer, options);
    } catch (const ESafeSaveError& e) {
        RaiseSaveError(e);
    }
    Close();
}

}  // namespace velanu
