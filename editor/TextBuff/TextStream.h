#pragma once
// The bytes of a stream shown as text through a window of BufferSize bytes,
// without ever reading the stream whole.
//
// GetCharPtr reloads the window when the offset asked for lies outside it.
// Moving forward, the offset lands Margin bytes into the new window (or the
// window ends with the text); moving backward, the window ends Margin bytes
// after it. So a forward scan reloads once every BufferSize - Margin bytes
// and can turn back by up to Margin bytes without a reload.
//
// A file stream under the text may hold a read lease (TFileStream::TakeLease).
// When another program asks to write the file, the kernel holds it back and
// the text detaches from the file:
//   1. every byte range the text may still read from the file is copied to
//      private storage at the same offsets (TempFileStream.h);
//   2. when the file is still as it was opened, every reader of the file is
//      turned to the copy (Retarget: the pieces of a descendant's chain and
//      history), the copy becomes the stream, and the file is closed, which
//      lets the other program go on;
//   3. OnFileDetached fires, once.
// So the text stays the file as it was opened. A break is looked for at
// every window load and write (one counter compared) and whenever the owner
// calls CheckLease, as an idle view does when the event loop hears of one.
//
// Without a lease (or when the copy could not be made), a file stream is
// checked at every load: when the file's size or modification time changed
// since it was opened, the load raises rather than mix new bytes into the
// text unannounced. It raises once, so that the user, told, can still read
// and save what the editor holds. Offsets are signed 32-bit, so streams of
// 2 GiB and more are refused.

#include <cstdint>
#include <memory>

#include "editor/TextBuff/LinesBuffer.h"
#include "editor/TextBuff/TempFileStream.h"

namespace velanu {

class TTextStream : public TLinesBuffer {
public:
  static constexpr uint16_t DefaultBufferSize = 4096;
  static constexpr uint16_t MinBufferSize = 8;

  // The window size is fixed for the text's life: a buffer replaced under a
  // descendant's pending edit would lose it.
  explicit TTextStream(uint16_t BufferSize = DefaultBufferSize);
  ~TTextStream() override;

  char* GetCharPtr(int32_t Pos) override;
  void WriteTo(TStream& Dest, int32_t Pos, int32_t Count) override;
  // Empties the text and frees the stream.
  void Clear() override;

  // Makes Stream the text and takes it over. Refused with EMaxText when it
  // is 2 GiB or more or longer than MaxSize: the old text stays and the
  // refused stream is closed.
  virtual void SetStream(std::unique_ptr<TStream> Stream);
  void SetStream(std::nullptr_t) { SetStream(std::unique_ptr<TStream>()); }

  // Detaches the text from its file when another program waits to write
  // it (see above); true when it detached now.
  bool CheckLease();
  // True once the text reads nothing from its file any more.
  bool FileDetached() const noexcept { return FFileDetached; }
  // After the text detached from its file; a handler must not edit it.
  TNotifyEvent OnFileDetached;

  TStream* Stream() const noexcept { return FStream.get(); }
  int32_t WindowStart() const noexcept { return FWindowStart; }
  uint16_t WindowCount() const noexcept { return FWindowCount; }
  uint16_t BufferSize() const noexcept { return FBufferSize; }
  uint16_t Margin() const noexcept { return FMargin; }

protected:
  // Fills Buffer with Count bytes of the text from Pos and makes them the
  // window.
  virtual void LoadBuffer(char* Buffer, int32_t Pos, int32_t Count);
  // Raises EReadError when the file under the stream changed on disk and
  // that was not reported yet. Within a burst of loads (a long scan) the
  // file is looked at once a millisecond at most, by the coarse clock (its
  // tick is a few milliseconds; reading it costs a fifth of the fine one's,
  // which a scan would otherwise pay at every load); Always looks every
  // time.
  void CheckStream(bool Always = false);
  // Every range of File the text may still read; the whole file here.
  virtual void FileRanges(const TStream& File, std::vector<TByteRange>& Ranges) const;
  // Turns every reader of From to To, which holds the same bytes at the
  // same offsets; the stream itself is turned by the caller.
  virtual void Retarget(const TStream* From, TStream* To) noexcept;
  void UpdateWindow() noexcept { SetWindow(FBuffer.get(), FBuffer.get() + FWindowCount - 1); }
  char* Buffer() const noexcept { return FBuffer.get(); }

  std::unique_ptr<TStream> FStream;
  int32_t FWindowStart = -1;
  uint16_t FWindowCount = 0;

private:
  void DetachFile(TFileStream& File);

  bool FChangeReported = false;
  bool FFileDetached = false;
  unsigned FSeenBreaks = 0;
  int64_t FLastCheckNs = -1; // the coarse clock's nanoseconds; -1 before any check
  const uint16_t FBufferSize;
  const uint16_t FMargin;
  std::unique_ptr<char[]> FBuffer;
};

} // namespace velanu
