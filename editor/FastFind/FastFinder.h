#pragma once
// Find in a file that is not open in an editor window: TFastFinder looks at
// the file through one window buffer and finds a pattern with the editor's
// matching rules, also where a match straddles two windows.
//
// Linux has no share modes, so holding the file open protects nothing.
// Instead the file's identity (device, inode, size, modification time) is
// taken at Open; reading a file that got shorter raises, and a save refuses
// to write over a file that is no longer the one that was opened. No read
// lease is taken, as the editor's text does (editor/TextBuff/TextStream.h):
// the engine holds a file only while it searches or replaces in it, a file
// changed in place meanwhile can at worst give a wrong hit, and what it read
// is never saved over the changed file.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "editor/TextBuff/SearchBlock.h"
#include "editor/TextBuff/Stream.h"
#include "editor/TextBuff/TextBuffer.h"
#include "platform/SafeSave.h"

namespace velanu {

// Errors of the on-disk engine; like all of this unit's exceptions their
// messages carry no request to save. ESaveError is the editor's own
// (editor/TextBuff/Stream.h), shared with the editor's save.
class ESeekError : public Exception {
public:
    using Exception::Exception;
};

class TFastFinder;
using TFastNotifyEvent = std::function<void(TFastFinder* Sender)>;
using TFastSearchStatus = std::function<void(TFastFinder* Sender, int32_t Done, bool& Cancelled)>;

class TFastFinder {
public:
    static constexpr uint32_t DefaultBufSize = 65536;
    static constexpr int32_t MaxPattern = MaxSearchLength;

    TFastFinder();
    virtual ~TFastFinder();
    TFastFinder(const TFastFinder&) = delete;
    TFastFinder& operator=(const TFastFinder&) = delete;

    // Opens FileName for reading (an empty name closes). Only regular files
    // below 2 GiB are taken; on failure the engine keeps what it had.
    void Open(const std::string& FileName);
    void Close();

    // Forward: the lowest match starting at or after Pos. Backward: the
    // highest match ending at or before Pos. On a hit Pos is its start.
    // Options: frDown, frMatchCase, frWholeWord; other bits are ignored.
    bool Find(int32_t& Pos, const std::string& S, uint16_t Options);

    // Replaces the window buffer; a window that was loaded is loaded again.
    virtual void AllocBuffer(uint32_t NewSize);

    const std::string& FileName() const noexcept { return FFileName; }
    int32_t Size() const noexcept { return FSize; }
    uint32_t BufSize() const noexcept { return FBufSize; }
    int32_t WinStart() const noexcept { return FWinStart; }
    uint32_t WinCount() const noexcept { return FWinCount; }

    TFastNotifyEvent OnChange;
    TFastSearchStatus OnSearchStatus;

protected:
    // Pointer to the character at Pos, loading the window around it first.
    virtual char* GetBufPtr(int32_t Pos);
    virtual void ReadWindow(char* Buf, int32_t Start, uint32_t Count);
    virtual void SetStream(std::unique_ptr<TFileStream> Stream);
    // Count characters of the text at Pos without moving the window.
    virtual void ReadText(int32_t Pos, char* Dest, int32_t Count);

    TFileStream* Stream() const noexcept { return FStream.get(); }
    const FileIdentity& OpenedIdentity() const noexcept { return FIdentity; }

    char* FBuffer = nullptr;
    uint32_t FBufSize = 0;
    uint32_t FQuarter = 0;
    int32_t FWinStart = -1;
    uint32_t FWinCount = 0;
    int32_t FSize = 0;

private:
    bool FindForward(int32_t& Pos, const std::string& S, uint16_t Options);
    bool FindBackward(int32_t& Pos, const std::string& S, uint16_t Options);
    bool WordBoundaries(int32_t Start, int32_t Length);
    char CharAt(int32_t Pos);
    bool Cancelled(int32_t Done);

    std::unique_ptr<TFileStream> FStream;
    std::string FFileName;
    FileIdentity FIdentity;
};

}  // namespace velanu
