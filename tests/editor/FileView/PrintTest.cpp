// Printing to a PDF file through the program's printer and reading the file
// back with pdftotext: pages, page breaks and line breaks where the view's
// page rules and the printer's widths put them, the text byte for byte
// through the code page.
#include <gtest/gtest.h>

#include "editor/FileView/TextViewer.h"
#include "platform/CodePage.h"
#include "tests/editor/FileView/CursorFixtures.h"
#include "tests/support/PdfPrinter.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTemporaryDir>

#include <sstream>
#include <string>
#include <vector>

namespace velanu::testing {
namespace {

using test::PdfText;
using test::TPdfPrinter;

std::string Utf8(const std::string& Bytes) {
  const std::u32string text = cp1252Decode(Bytes);
  return QString::fromUcs4(text.data(), qsizetype(text.size())).toStdString();
}

// Pages of pdftotext's output, each as its lines without blank ones.
std::vector<std::vector<std::string>> PagesOf(const std::string& Text) {
  std::vector<std::vector<std::string>> pages(1);
  std::string line;
  for (char c : Text) {
    if (c == '\f') {
      pages.emplace_back();
    } else if (c == '\n') {
      if (!line.empty())
        pages.back().push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (pages.back().empty())
    pages.pop_back();
  return pages;
}

// Words put on lines of at most Columns characters the way the layout
// breaks them: after the last space that fits.
std::vector<std::string> Wrapped(const std::string& Words, size_t Columns) {
  std::vector<std::string> lines;
  std::istringstream in(Words);
  std::string word, line;
  while (in >> word) {
    if (!line.empty() && line.size() + 1 + word.size() > Columns) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty())
    lines.push_back(line);
  return lines;
}

class PrintTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
  void Open(std::string Text, TWrapModes Wrap) {
    View = std::make_unique<TTextViewer>();
    View->setFont(QFont("courier new", 10));
    View->WrapMode = Wrap;
    View->SetBuffer(std::make_unique<TMemoryLines>(std::move(Text), 4096));
    View->resize(400, 300);
    View->show();
    QApplication::processEvents();
  }
  // Prints the whole text as a print command would: a new page where a
  // form feed follows a line or the next line starts a page by count.
  void PrintAll(bool Wysiwyg, int Mode = 0) {
    View->BeginPrint(Wysiwyg);
    const int32_t lines = View->LastLine + 1 - static_cast<int32_t>(View->HardBreaks.size());
    int32_t row = 0;
    for (int32_t line = 0; line < lines; ++line) {
      bool pageBreakFollows = false;
      View->DrawLineText(View->PrintMarginRect.Left, View->PrintMarginRect.Top + row * View->PrintLineHeight,
                         pageBreakFollows, Mode, line);
      ++row;
      if ((pageBreakFollows || View->IsSoftBreakLine(View->LineIndex + 1, View->CursorSection)) &&
          line + 1 < lines) {
        Printer().newPage();
        row = 0;
      }
    }
    View->EndPrint();
  }
  std::string Pdf() const { return (Dir.path() + "/out.pdf").toStdString(); }
  // The printed pages as pdftotext reads them.
  std::vector<std::vector<std::string>> ReadBack() const {
    const std::string text = PdfText(Pdf());
    EXPECT_FALSE(text.empty()) << "no text from pdftotext (Debian package poppler-utils)";
    return PagesOf(text);
  }
  // Characters that fit on a printed line in the monospaced font.
  size_t PrintColumns() const {
    const int32_t advance = QFontMetrics(View->font(), &Printer()).horizontalAdvance('x');
    return size_t((View->PrinterPageWidth - View->PrintMarginRect.Left - View->PrintMarginRect.Right) / advance);
  }

  QTemporaryDir Dir;
  std::unique_ptr<TTextViewer> View;
};

TEST_F(PrintTest, PagesPageBreaksAndLineBreaksOfAWysiwygPrint) {
  TPdfPrinter printer(Pdf(), QPageSize::Letter, 300);
  // Numbered lines to fill a page and a little more, a form feed, then one
  // paragraph long enough to wrap at the printer's text width.
  std::vector<std::string> numbered;
  std::string words;
  for (int i = 1; i <= 70; ++i)
    words += (i > 1 ? " " : "") + std::string("word") + std::to_string(i * 37 % 1000);
  std::string text;
  Open("", opNone);
  const int32_t perPage = View->LinesPerPage;
  ASSERT_GT(perPage, 10);
  for (int i = 1; i <= perPage + 3; ++i) {
    numbered.push_back("Line " + std::to_string(i));
    text += numbered.back() + "\r\n";
  }
  text += "\f" + words + "\n";
  Open(text, opNone);
  View->GotoOffset(100, false);

  PrintAll(true);
  // Back to the view's own wrap mode, the caret where it was.
  EXPECT_EQ(View->WrapMode, opNone);
  EXPECT_EQ(View->GetBuffer()->OutputDevice(), odDisplay);
  EXPECT_EQ(View->GetCaretOffset(), 100);

  const std::vector<std::string> wrapped = Wrapped(words, PrintColumns());
  ASSERT_GT(wrapped.size(), 2u);
  const std::vector<std::vector<std::string>> expected = {
      std::vector<std::string>(numbered.begin(), numbered.begin() + perPage),
      std::vector<std::string>(numbered.begin() + perPage, numbered.end()),
      wrapped,
  };
  EXPECT_EQ(ReadBack(), expected);
}

TEST_F(PrintTest, EveryPrintableByteReadsBackThroughTheCodePage) {
  TPdfPrinter printer(Pdf(), QPageSize::A4, 600);
  // The printable bytes of Windows-1252 (the five unassigned ones, DEL,
  // the no-break space and the soft hyphen aside), 24 to a line, in groups
  // of eight.
  std::string bytes;
  for (int b = 0x21; b <= 0xFF; ++b)
    if (b != 0x7F && b != 0xA0 && b != 0xAD && !(cp1252ToUnicode(uint8_t(b)) >= 0x80 && cp1252ToUnicode(uint8_t(b)) < 0xA0))
      bytes += char(b);
  std::vector<std::string> lines;
  std::string text;
  for (size_t i = 0; i < bytes.size(); i += 24) {
    std::string line = bytes.substr(i, 24);
    for (size_t k = 8; k < line.size(); k += 9)
      line.insert(k, " ");
    lines.push_back(line);
    text += line + "\n";
  }
  Open(text, opPrinter);
  PrintAll(false);
  std::vector<std::string> expected;
  for (const std::string& l : lines)
    expected.push_back(Utf8(l));
  EXPECT_EQ(ReadBack(), std::vector<std::vector<std::string>>{expected});
}

TEST_F(PrintTest, SelectionPrintsOnlyTheSelectedText) {
  TPdfPrinter printer(Pdf(), QPageSize::A4, 300);
  Open("first line\nsecond line\nthird line\nfourth line\n", opNone);
  View->SetSelection(TPoint{6, 0}, TPoint{5, 2}, selStream);
  PrintAll(false, 1);
  EXPECT_EQ(ReadBack(),
            (std::vector<std::vector<std::string>>{{"line", "second line", "third"}}));
}

TEST_F(PrintTest, LinesAreFoundFromEitherSideOfAPageBreak) {
  TPdfPrinter printer(Pdf(), QPageSize::A4, 300);
  // View lines: 0 "one", 1 FF, 2 "two", 3 FF, 4 FF, 5 "three", 6 empty.
  Open("one\n\ftwo\n\f\fthree\n", opNone);
  View->BeginPrint(false);
  const int32_t viewLine[] = {0, 2, 5, 6};
  for (int32_t line : {2, 0, 1, 3, 1, 0, 2}) {
    SCOPED_TRACE(line);
    bool pageBreakFollows = false;
    View->DrawLineText(0, 0, pageBreakFollows, 0, line);
    EXPECT_EQ(View->LineIndex, viewLine[line]);
    EXPECT_EQ(pageBreakFollows, line < 2);
  }
  View->EndPrint();
}

TEST_F(PrintTest, APrinterChangeMeasuresThePageAgain) {
  TPdfPrinter letter(Pdf(), QPageSize::Letter, 300);
  Open(std::string(400, 'x'), opPrinter);
  const int32_t letterLines = View->LinesPerPage;
  EXPECT_EQ(View->GetBuffer()->MaxWidth(), 2550 - 150 - 150);
  {
    TPdfPrinter a5(Pdf(), QPageSize::A5, 300);
    EXPECT_LT(View->LinesPerPage, letterLines);
    EXPECT_EQ(View->PrinterPageWidth, QPageSize(QPageSize::A5).sizePixels(300).width());
    EXPECT_EQ(View->GetBuffer()->MaxWidth(), View->PrinterPageWidth - 150 - 150);
  }
  EXPECT_EQ(View->LinesPerPage, letterLines);
  EXPECT_EQ(View->GetBuffer()->MaxWidth(), 2550 - 150 - 150);
}

} // namespace
} // namespace velanu::testing
