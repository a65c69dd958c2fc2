/*
 * Wraps a text as a read-only stream and puts it under an editable copy, so unedited bytes are
 * fetched from the original on demand.
 */
#include "editor/TextBuff/TrialText.h"

#include <memory>

namespace velanu {

namespace {

// The text as the stream under the copy: its pieces read the text itself.
class TTextSource : public TStream {
public:
  explicit TTextSource(TLinesBuffer& Text) : FText(Text), FSize(Text.Size()) {}
  int64_t GetSize() const override { return FSize; }
  void SetSize(int64_t) override { throw EWriteError(); }
  int32_t ReadAt(int64_t Pos, void* Buffer, int32_t Count) override {
    if (Pos >= FSize || Count <= 0)
      return 0;
    // Pos is below FSize and so fits 32 bits. Reading moves the original text's window, so
    // pointers into it do not survive.
    return FText.CopyToBuffer(static_cast<char*>(Buffer), static_cast<int32_t>(Pos), Count);
  }
  void WriteAt(int64_t, const void*, int32_t) override { throw EWriteError(); }

private:
  TLinesBuffer& FText;
  int64_t FSize;
};

} // namespace

TTrialText::TTrialText(TLinesBuffer& Text) {
  SetMaxUndo(0);
  // Set before SetStream, which tests the size against it.
  MaxSize = Text.MaxSize;
  SetCanvas(Text.Canvas());
  SetPrinter(Text.Printer());
  SetMode(Text.Mode());
  SetOutputDevice(Text.OutputDevice());
  SetMaxWidth(Text.MaxWidth());
  SetStream(std::make_unique<TTextSource>(Text));
}

} // namespace velanu
