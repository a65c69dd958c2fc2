#pragma once
// What the editor puts on the system clipboard and reads back from it.
//
// A stream selection goes out as plain text (the bytes decoded as
// Windows-1252) and, beside it, as the raw bytes, so that another Velanu
// window pastes back exactly what was copied, NUL bytes included. A column
// block goes out under the column format, whose rows end with CR LF, and as
// plain text of the same bytes. On paste the column format wins, then the
// raw bytes, then plain text from any other program. All data carries its
// length; nothing is cut at a NUL.

#include <functional>
#include <string>
#include <string_view>

#include <QObject>
#include <QString>

class QMimeData;

namespace velanu {

inline constexpr const char* ColumnTextFormat = "PENARO_COLUMN_TEXT";
inline constexpr const char* RawTextFormat = "application/x-velanu-bytes";

QString Cp1252ToQString(std::string_view Bytes);
// Characters Windows-1252 lacks become '?'.
std::string QStringToCp1252(const QString& Text);

enum class TClipKind { None, Stream, Column };

struct TClipText {
  TClipKind Kind = TClipKind::None;
  std::string Bytes;
};

// New data for QClipboard::setMimeData, which takes ownership.
QMimeData* MakeStreamMimeData(std::string_view Bytes);
QMimeData* MakeColumnMimeData(std::string_view Rows);

// The text a paste would insert; Kind None when there is nothing to paste
// (no text format, or only empty text).
TClipText ReadMimeData(const QMimeData* Data);
bool MimeHoldsText(const QMimeData* Data);

// The system clipboard. Putting replaces everything it held.
void PutStreamOnClipboard(std::string_view Bytes);
void PutColumnOnClipboard(std::string_view Rows);
TClipText ReadClipboard();

// Follows the system clipboard and tells whether it holds text, so the
// editor's state bit for a possible paste stays current.
class TClipboardViewer : public QObject {
  Q_OBJECT
public:
  explicit TClipboardViewer(QObject* Parent = nullptr);
  bool HasText() const noexcept { return FHasText; }
  std::function<void(TClipboardViewer* Sender, bool HasText)> OnChange;

private:
  void ClipboardChanged();
  bool FHasText = false;
};

} // namespace velanu
