/*
 * Runs the HTML commands on text stores, without an editor control, and compares the whole
 * resulting text with the expected one. In the marked cases Doc sets the line ends, Parse turns
 * the marks into a selection and a caret, the command edits the store, and WithCaret puts the
 * caret into the result, so that one comparison covers both. Doc has to run before Parse, since CR
 * LF line ends shift the offsets. TStoreText supplies the editor's own store, while TStringBuffer
 * shows how a file is split into insertions.
 */
#include "editor/HtmlView/HTMLText.h"
#include "editor/TextBuff/EditStream.h"
#include "tests/support/TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace velanu;

namespace {

// A text store held whole in one string, which records the size of every
// insertion.
class TStringBuffer : public TLinesBuffer {
public:
  explicit TStringBuffer(std::string S) : Text(std::move(S)) { FSize = Len(); }
  // The whole text is one window; its second bound is the last character, not the place after it.
  // Insert and Delete may move the string's memory, so a pointer from here is good only until the
  // next change.
  char* GetCharPtr(int32_t Pos) override {
    Text.reserve(Text.size() + 1);
    SetWindow(Text.data(), Text.data() + Text.size() - 1);
    return Text.data() + Pos;
  }
  void Insert(const char* Buffer, int32_t Pos, int32_t Count) override {
    // A MaxSize of 0 means no limit. Otherwise the insertion is cut to the room left: with MaxSize
    // 10 and 8 characters held, a Count of 5 becomes 2, and 0 once the text is full. The cut count
    // is what gets recorded.
    if (MaxSize > 0)
      Count = std::max(0, std::min(Count, MaxSize - Size()));
    Inserts.push_back(Count);
    Text.insert(static_cast<size_t>(Pos), Buffer, static_cast<size_t>(Count));
    FSize = Len();
  }
  void Delete(int32_t Pos, int32_t Count) override {
    Text.erase(static_cast<size_t>(Pos), static_cast<size_t>(Count));
    FSize = Len();
  }
  bool CanModify() override { return true; }

  std::string Text;
  std::vector<int32_t> Inserts;

private:
  int32_t Len() const { return static_cast<int32_t>(Text.size()); }
};

// The editor's own text store, with a small window so that searches and
// edits cross window borders.
class TStoreText {
public:
  explicit TStoreText(const std::string& S) : Store(16), Text(Store) {
    Store.SetStream(std::make_unique<TMemoryStream>(S));
  }
  std::string Content() {
    TMemoryStream out;
    Store.WriteTo(out, 0, Store.Size());
    return out.DataString();
  }
  TEditStream Store;
  TBufferHTMLText Text;
};

// Indexed by the style number that the commands take; in these tests style 1 alone changes the
// case of the expected tags.
const char* const Styles[] = {"upper", "lower", "as written"};
const char* const LineEnds[] = {"\r\n", "\n"};

// Cases are written with LF for the document's own line ends, '~' for the
// CR LF a command writes, and upper-case built-in tags; a document of each
// line-end style and tag case is made from them.
std::string Doc(std::string S, const std::string& Eol) {
  std::string out;
  for (char c : S)
    if (c == '\n')
      out += Eol;
    else if (c == '~')
      out += "\r\n";
    else
      out += c;
  return out;
}

std::string Lowered(std::string S, std::initializer_list<const char*> Tags) {
  for (std::string tag : Tags)
    for (size_t at = S.find(tag); at != std::string::npos; at = S.find(tag, at + 1))
      for (size_t i = 0; i < tag.size(); ++i)
        S[at + i] = static_cast<char>(std::tolower(static_cast<unsigned char>(S[at + i])));
  return S;
}

// Input: '[' and ']' mark a selection, '^' the caret. Expected output: '^'
// marks where the caret goes.
struct Marked {
  std::string Text;
  THTMLSelection Sel;
  int32_t Caret = 0;
};

// Marks are dropped from the text and do not count in the offsets: "a[b]c" gives the text "abc"
// with Start 1 and End 2. Without brackets the selection keeps its default state.
Marked Parse(const std::string& S) {
  Marked m;
  for (char c : S) {
    const auto at = static_cast<int32_t>(m.Text.size());
    if (c == '[') {
      m.Sel.Active = true;
      m.Sel.Start = at;
    } else if (c == ']') {
      m.Sel.End = at;
    } else if (c == '^') {
      m.Caret = at;
    } else {
      m.Text += c;
    }
  }
  return m;
}

std::string WithCaret(std::string Text, int32_t Caret) {
  Text.insert(static_cast<size_t>(Caret), "^");
  return Text;
}

struct ListCase {
  const char* input;
  const char* expected;
};

TEST(HTMLText, MakeListTurnsEverySelectedLineIntoAnItem) {
  // A selection that ends just after a line break gets an empty last item. Without a selection one
  // empty item goes in at the caret, which then stays before the list instead of going after it.
  const ListCase ordered[] = {
      {"[one\ntwo]", "<OL>~<LI>one\n<LI>two~</OL>~^"},
      {"[one\ntwo\n]rest", "<OL>~<LI>one\n<LI>two\n<LI>~</OL>~^rest"},
      {"a[b\nc]d\ne", "a<OL>~<LI>b\n<LI>c~</OL>~^d\ne"},
      {"[one]\ntwo", "<OL>~<LI>one~</OL>~^\ntwo"},
      {"x^y\nz", "x^<OL>~<LI>~</OL>y\nz"},
  };
  for (const char* eol : LineEnds)
    for (int style = 0; style < 3; ++style)
      for (bool isOrdered : {true, false})
        for (const auto& c : ordered) {
          SCOPED_TRACE(testing::Message() << Styles[style] << (eol[0] == '\r' ? " CR LF " : " LF ")
                                          << c.input << (isOrdered ? " ordered" : " unordered"));
          // The cases are written for ordered lists; for the others the two list tags are
          // exchanged. The length to replace is 4, plus 1 for the closing tag, told by its slash.
          std::string expected = Doc(c.expected, eol);
          if (!isOrdered)
            for (auto* from : {"<OL>", "</OL>"})
              expected.replace(expected.find(from), 4 + (from[1] == '/'), from[1] == '/' ? "</UL>" : "<UL>");
          if (style == 1)
            expected = Lowered(expected, {"<OL>", "</OL>", "<UL>", "</UL>", "<LI>"});
          Marked in = Parse(Doc(c.input, eol));
          TStoreText buffer(in.Text);
          THTMLText& text = buffer.Text;

          auto edit = MakeListText(text, in.Sel, in.Caret, isOrdered, style);

          EXPECT_EQ(WithCaret(buffer.Content(), edit.Caret), expected);
          EXPECT_EQ(edit.ChangedFrom, in.Sel.Active ? in.Sel.Start : in.Caret);
        }
}

TEST(HTMLText, DefinitionListMakesTheFirstLineTheTerm) {
  // Only the second selected line gets a definition tag; later lines stay as they are.
  const ListCase cases[] = {
      {"[term\ndef one\ndef two]", "<DL><DT>term\n<DD>def one\ndef two~</DL>^"},
      {"a\n[term\ndef]\nz", "a\n<DL><DT>term\n<DD>def~</DL>^\nz"},
      // A selection of one line: the term of an empty definition.
      {"[term]\nrest", "<DL><DT>term~<DD>~</DL>^\nrest"},
  };
  for (const char* eol : LineEnds)
    for (int style = 0; style < 3; ++style)
      for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << Styles[style] << (eol[0] == '\r' ? " CR LF " : " LF ")
                                        << c.input);
        std::string expected = Doc(c.expected, eol);
        if (style == 1)
          expected = Lowered(expected, {"<DL><DT>", "<DD>", "</DL>"});
        Marked in = Parse(Doc(c.input, eol));
        TStoreText buffer(in.Text);
        THTMLText& text = buffer.Text;

        auto edit = DefinitionListText(text, in.Sel, in.Caret, style);

        EXPECT_EQ(WithCaret(buffer.Content(), edit.Caret), expected);
        EXPECT_EQ(edit.SelEnd, edit.Caret);
      }
}

TEST(HTMLText, EmptyDefinitionListIsAlwaysUpperCase) {
  for (const char* eol : LineEnds)
    for (int style = 0; style < 3; ++style) {
      SCOPED_TRACE(Styles[style]);
      // With nothing selected, the style number has no effect on the tags, and the caret goes
      // right after the term tag.
      Marked in = Parse(Doc("a\nb^c", eol));
      TStoreText buffer(in.Text);
      THTMLText& text = buffer.Text;
      auto edit = DefinitionListText(text, in.Sel, in.Caret, style);
      EXPECT_EQ(WithCaret(buffer.Content(), edit.Caret), Doc("a\nb<DL><DT>^~<DD>~</DL>c", eol));
    }
}

TEST(HTMLText, InsertTagsWrapsTheSelectionOrPlacesTheCaretByOffset) {
  // The offset counts from the end of the opening tag: in "a^b" the caret goes to 1 + 3 + 0 = 4,
  // or to 2 with an offset of -2. With a selection the offset is ignored and the caret goes after
  // the closing tag.
  struct Case {
    const char* input;
    int32_t offset;
    const char* expected;
  } cases[] = {
      {"a^b", 0, "a<B>^</B>b"},
      {"a^b", -1, "a<B^></B>b"},
      {"a^b", -2, "a<^B></B>b"},
      {"x[ab]y", -2, "x<B>ab</B>^y"},
      {"x[ab]y", 0, "x<B>ab</B>^y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    Marked in = Parse(c.input);
    TStoreText buffer(in.Text);
    THTMLText& text = buffer.Text;
    auto edit = InsertTagsText(text, in.Sel, in.Caret, "<B>", "</B>", c.offset);
    EXPECT_EQ(WithCaret(buffer.Content(), edit.Caret), c.expected);
  }
}

TEST(HTMLText, BodyTagIsReadAndDeletedWhateverItsCase) {
  const std::string page = "<html>\n<body bgcolor=\"#FFFFFF\" text=x>\nhi\n</body>";
  TStoreText buffer(page);
  THTMLText& text = buffer.Text;
  std::string tag;
  int32_t start = -1;
  ASSERT_TRUE(FindBodyTagText(text, tag, false, start));
  EXPECT_EQ(tag, "<body bgcolor=\"#FFFFFF\" text=x>");
  EXPECT_EQ(start, 7);
  EXPECT_EQ(buffer.Content(), page);

  // The deleting call does not hand the tag's text back: the string stays empty, and the line
  // breaks around the removed tag are kept.
  tag.clear();
  ASSERT_TRUE(FindBodyTagText(text, tag, true, start));
  EXPECT_EQ(tag, "");
  EXPECT_EQ(buffer.Content(), "<html>\n\nhi\n</body>");

  // Run with deletion on, so a tag that is absent or lacks its closing bracket must also leave the
  // text untouched.
  for (const char* missing : {"", "<html><p>", "<body never closed"}) {
    TStoreText none(missing);
    EXPECT_FALSE(FindBodyTagText(none.Text, tag, true, start)) << missing;
    EXPECT_EQ(none.Content(), missing);
  }
}

TEST(HTMLText, TitleIsBetweenTheFirstTitleTags) {
  // An opening tag with attributes is not taken as the title tag, and a missing end gives an empty
  // title rather than the rest of the text.
  struct Case {
    const char* text;
    const char* title;
  } cases[] = {
      {"<head><Title>My page</TITLE></head>", "My page"},
      {"<TITLE></title>", ""},
      {"<TITLE>no end", ""},
      {"no title</TITLE>", ""},
      {"<TITLE lang=en>x</TITLE>", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TStoreText buffer(c.text);
    THTMLText& text = buffer.Text;
    EXPECT_EQ(GetTitleText(text), c.title);
  }
}

TEST(HTMLText, RemoveTagsInASelectionOrInTheWholeText) {
  // selEnd is the old end less the characters removed before it. In the first case the end is 11
  // and tags of 3 and 4 characters go, which leaves 4; the caret is at 5, on the closing bracket
  // of the first tag kept. Without a selection selEnd is not checked.
  struct Case {
    const char* input;
    const char* expected;
    int32_t selEnd;
  } cases[] = {
      // The selection ends inside <i>: that tag and every later one stay.
      {"[<b>x</b> y<]i>z<u>", "x y<i^>z<u>", 4},
      // A search that finds nothing leaves the caret at the end.
      {"a[<b>b</b>]c", "abc^", 2},
      {"^<p>a</p>b", "ab^", 0},
      {"^a<b>c<d", "ac<d^", 0},
      {"^no tags", "no tags^", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    Marked in = Parse(c.input);
    TStoreText buffer(in.Text);
    THTMLText& text = buffer.Text;
    auto edit = RemoveTagsText(text, in.Sel, in.Sel.Active ? in.Sel.Start : 0);
    EXPECT_EQ(WithCaret(buffer.Content(), edit.Caret), c.expected);
    if (in.Sel.Active) {
      EXPECT_EQ(edit.SelEnd, c.selEnd);
    }
  }
}

TEST(HTMLText, TagAtCaretIsTheNextTag) {
  TStoreText buffer("<a href=x>text<b>");
  THTMLText& text = buffer.Text;
  int32_t a = -1, b = -1;
  std::string tag;
  // Offset 3 is inside the first tag, which is passed over. The end returned, 16, is the offset of
  // the closing bracket, and the tag's text stops before it.
  ASSERT_TRUE(TagAtText(text, 3, a, b, tag));
  EXPECT_EQ(tag, "<b");
  EXPECT_EQ(a, 14);
  EXPECT_EQ(b, 16);
  EXPECT_FALSE(TagAtText(text, 15, a, b, tag));
}

class InsertFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    File = (Dir / "part.htm").string();
    for (int i = 0; i < 20000; ++i)
      Bytes += static_cast<char>(i % 256);
    test::writeFile(File, Bytes);
  }
  test::TempDir Dir{"htmltext"};
  std::string File;
  std::string Bytes;
};

TEST_F(InsertFileTest, InsertsTheFileInPiecesAndEndsAfterIt) {
  TStringBuffer pieces("ab");
  TBufferHTMLText piecesText(pieces);
  int32_t end = 0;
  InsertFileText(piecesText, 1, File, end);
  // The 20000 bytes go in as two full blocks of 8192 and a rest of 3616, and the end is 1 + 20000.
  EXPECT_EQ(pieces.Inserts, (std::vector<int32_t>{8192, 8192, 3616}));
  EXPECT_EQ(end, 20001);

  TStoreText buffer("ab");
  InsertFileText(buffer.Text, 1, File, end);
  EXPECT_EQ(buffer.Content(), "a" + Bytes + "b");
  EXPECT_EQ(end, 20001);
}

TEST_F(InsertFileTest, TextAtItsSizeLimitEndsAfterWhatWentIn) {
  TStoreText buffer("ab");
  // 2 characters are there already, so 10000 of the 20000 bytes go in. The end counts what was
  // inserted, 1 + 10000, not the length of the file.
  buffer.Store.MaxSize = 10002;
  THTMLText& text = buffer.Text;
  int32_t end = 0;
  InsertFileText(text, 1, File, end);
  EXPECT_EQ(buffer.Content(), "a" + Bytes.substr(0, 10000) + "b");
  EXPECT_EQ(end, 10001);
}

TEST_F(InsertFileTest, FileThatCannotBeOpenedChangesNothing) {
  TStoreText buffer("ab");
  THTMLText& text = buffer.Text;
  int32_t end = -1;
  EXPECT_THROW(InsertFileText(text, 1, (Dir / "missing.htm").string(), end), EFOpenError);
  EXPECT_THROW(InsertFileText(text, 1, Dir.path().string(), end), EFOpenError);
  EXPECT_EQ(buffer.Content(), "ab");
  // The end is set to the insertion point before the error is raised, so it is 1 and no longer -1.
  // A directory raises the same error as a missing file.
  EXPECT_EQ(end, 1);
}

} // namespace
