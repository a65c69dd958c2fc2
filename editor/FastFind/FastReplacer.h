#pragma once
// TFastReplacer: the on-disk finder that can change its file. It keeps the
// text as a piece table over the file, edits through the window with one
// pending edit, replaces every match and writes the file back through the
// safe-save routine.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/FastFind/FastFinder.h"

namespace velanu {

class TVirtualStreamList;
class TMemoryBuffer;

class TFastReplacer : public TFastFinder {
public:
    TFastReplacer();
    ~TFastReplacer() override;

    void Delete(int32_t Pos, int32_t Count);
    void Insert(const char* Buf, int32_t Pos, int32_t Count);
    void FlushPending();
    void WriteTo(TStream& Dest, int32_t Start, int32_t Count);

    // Replaces every match from Pos on; returns how many were replaced.
    // Forward the search goes on after each replacement, backward before
    // it, so a replacement is never searched again. A replacement that
    // would make the text 2 GiB or more raises EMaxText before it is made.
    int32_t ReplaceAll(int32_t& Pos, const std::string& FindStr, const std::string& ReplaceStr,
                       uint16_t Options);

    // Writes the text back over the open file, keeping the old one as its
    // ".bak" backup; closes the engine once the file is replaced.
    void Save();
    void SaveToFile(const std::string& Name);

    // Saves made between BeginSaveBatch and CommitSaveBatch only write their
    // temporaries (each still closes the engine); the commit replaces all
    // those files together with one flush to disk, which a replace over a
    // whole site needs. It returns each file that kept its old content with
    // the error text. A batch never committed leaves every file as it was.
    void BeginSaveBatch();
    std::vector<std::pair<std::string, std::string>> CommitSaveBatch();

    void AllocBuffer(uint32_t NewSize) override;

protected:
    char* GetBufPtr(int32_t Pos) override;
    void ReadWindow(char* Buf, int32_t Start, uint32_t Count) override;
    void SetStream(std::unique_ptr<TFileStream> Stream) override;
    void ReadText(int32_t Pos, char* Dest, int32_t Count) override;

private:
    void SeekPieces(int32_t Pos);

    // The chain goes before the store its memory pieces return to.
    std::unique_ptr<TMemoryBuffer> FMemoryBuffer;
    std::unique_ptr<TVirtualStreamList> FPieceList;
    std::unique_ptr<SafeSaveBatch> FBatch;
    int32_t FPendingPos = -1;
    int32_t FPendingInsert = 0;
    int32_t FPendingDelete = 0;
};

}  // namespace velanu
