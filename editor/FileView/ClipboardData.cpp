/*
 * Carries the editor's bytes to and from the system clipboard through Qt mime data. Copying builds
 * a data object in each format a reader may want and hands it to the clipboard. Pasting and the
 * viewer's yes-or-no answer both go through ReadMimeData, so they agree on what counts as text.
 */
#include "editor/FileView/ClipboardData.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/CodePage.h"

namespace velanu {

QString Cp1252ToQString(std::string_view Bytes) {
  const std::u32string wide = cp1252Decode(std::string(Bytes));
  return QString::fromUcs4(wide.data(), static_cast<qsizetype>(wide.size()));
}

std::string QStringToCp1252(const QString& Text) {
  // UCS-4 joins surrogate pairs, so a character beyond 16 bits is encoded as one unit, not two.
  const QList<uint> ucs = Text.toUcs4();
  std::u32string wide(ucs.begin(), ucs.end());
  return cp1252Encode(wide);
}

namespace {

QByteArray ToBytes(std::string_view S) {
  return QByteArray(S.data(), static_cast<qsizetype>(S.size()));
}

std::string FromBytes(const QByteArray& B) {
  return std::string(B.constData(), static_cast<size_t>(B.size()));
}

} // namespace

QMimeData* MakeStreamMimeData(std::string_view Bytes) {
  auto* data = new QMimeData;
  data->setText(Cp1252ToQString(Bytes));
  data->setData(RawTextFormat, ToBytes(Bytes));
  return data;
}

QMimeData* MakeColumnMimeData(std::string_view Rows) {
  auto* data = new QMimeData;
  data->setData(ColumnTextFormat, ToBytes(Rows));
  data->setText(Cp1252ToQString(Rows));
  return data;
}

TClipText ReadMimeData(const QMimeData* Data) {
  TClipText result;
  if (!Data)
    return result;
  // Column data also carries plain text, so testing for text first would paste a block as a
  // stream.
  if (Data->hasFormat(ColumnTextFormat)) {
    result.Bytes = FromBytes(Data->data(ColumnTextFormat));
    result.Kind = TClipKind::Column;
  } else if (Data->hasFormat(RawTextFormat)) {
    result.Bytes = FromBytes(Data->data(RawTextFormat));
    result.Kind = TClipKind::Stream;
  } else if (Data->hasText()) {
    result.Bytes = QStringToCp1252(Data->text());
    result.Kind = TClipKind::Stream;
  }
  // A format that is present but empty ends as None; the formats after it are not tried.
  if (result.Bytes.empty())
    result.Kind = TClipKind::None;
  return result;
}

bool MimeHoldsText(const QMimeData* Data) {
  return ReadMimeData(Data).Kind != TClipKind::None;
}

void PutStreamOnClipboard(std::string_view Bytes) {
  QGuiApplication::clipboard()->setMimeData(MakeStreamMimeData(Bytes));
}

void PutColumnOnClipboard(std::string_view Rows) {
  QGuiApplication::clipboard()->setMimeData(MakeColumnMimeData(Rows));
}

TClipText ReadClipboard() {
  return ReadMimeData(QGuiApplication::clipboard()->mimeData());
}

TClipboardViewer::TClipboardViewer(QObject* Parent) : QObject(Parent) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  connect(clipboard, &QClipboard::dataChanged, this, &TClipboardViewer::ClipboardChanged);
  // dataChanged reports only later changes, so the present contents are read here. OnChange cannot
  // be set yet; the owner asks HasText instead.
  FHasText = MimeHoldsText(clipboard->mimeData());
}

void TClipboardViewer::ClipboardChanged() {
  // Stored before the call, so a handler that asks HasText gets the new value. OnChange runs even
  // when the answer stays the same.
  FHasText = MimeHoldsText(QGuiApplication::clipboard()->mimeData());
  if (OnChange)
    OnChange(this, FHasText);
}

} // namespace velanu
