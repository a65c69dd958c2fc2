// The editor bound to real files on disk, offscreen, with fixed metrics.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "editor/PnCtrls/MimicMemo.h"
#include "platform/ScriptedPrompter.h"
#include "tests/editor/TextBuff/LinesFixtures.h"
#include "platform/FileLease.h"
#include "platform/qt/AbortPump.h"
#include "tests/support/FailingOps.h"
#include "tests/support/OtherProgram.h"
#include "tests/support/TestFiles.h"

#include <QApplication>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace velanu;
using namespace velanu::test;

namespace {

// Reads the whole text through the editor's store, so it shows pieces still lying in the open file
// as well as typed ones.
std::string textOf(TFileEditor& E) {
  TMemoryStream out;
  E.GetEditStream()->WriteTo(out, 0, E.GetEditStream()->Size());
  return out.DataString();
}

const std::string OldText = "<HTML>\r\n<BODY>\r\nold text here\r\n</BODY>\r\n</HTML>\r\n";

class FileEditorTest : public ::testing::Test {
protected:
  void SetUp() override {
    Page = (Dir / "page.htm").string();
    writeFile(Page, OldText);
    Editor = std::make_unique<TMimicMemo>();
    Editor->SetMetrics(std::make_unique<velanu::testing::TFixedMetrics>(10, 80));
    Editor->resize(400, 200);
    Editor->show();
    QApplication::processEvents();
    // Records the name the editor has at the moment of the event, so the list shows the order of
    // states and not just how often it fired.
    Editor->OnNewFileName = [this](TLinesViewer*) { Names.push_back(Editor->FileName()); };
  }
  // The editor is declared before Names and Prompts and would be destroyed after them, while its
  // handler still refers to Names. Letting it go here avoids that.
  void TearDown() override {
    Editor.reset();
  }
  // An edit through the text store, as typing would make it.
  void Edit(const std::string& S, int32_t At = 0) {
    // The store is changed behind the editor's back, so the editor has to be told from which
    // offset its lines are out of date.
    Editor->GetEditStream()->InsertString(S, At);
    Editor->TextChangedFrom(At);
  }

  TempDir Dir{"fileeditor"};
  std::string Page;
  std::unique_ptr<TMimicMemo> Editor;
  std::vector<std::string> Names;
  ScriptedPrompter Prompts;
  PrompterScope Scope{Prompts};
};

TEST_F(FileEditorTest, OpeningAFileMakesItTheTextAndReportsTheNameTwice) {
  Editor->SetFileName(Page);
  EXPECT_EQ(textOf(*Editor), OldText);
  EXPECT_EQ(Editor->FileName(), Page);
  // The first report comes while the editor has no name, the second when the new file is in place.
  // A handler has to cope with the empty name.
  EXPECT_EQ(Names, (std::vector<std::string>{"", Page}));
  EXPECT_FALSE(Editor->State & stModified);
  EXPECT_EQ(Editor->FileAttributes(), 0);
}

TEST_F(FileEditorTest, ReadOnlyFileAsksWhetherToProtectTheText) {
  // Read only for this user: no write bit at all, or none for the class the
  // user falls in (tests run as root; another owner is made with chown).
  struct Owner {
    mode_t mode;
    uid_t owner;
    // Root is judged by the owner's bits when it owns the file and by the others' bits here when
    // it does not: 0644 owned by 65534 is read only for it, 0646 is not.
    bool asks;
  } owners[] = {{0444, 0, true}, {0644, 65534, true}, {0646, 65534, false}, {0644, 0, false}};
  for (const auto& o : owners) {
    SCOPED_TRACE(::testing::Message() << std::oct << o.mode << std::dec << " " << o.owner);
    ASSERT_EQ(::chown(Page.c_str(), o.owner, o.owner), 0);
    ASSERT_EQ(::chmod(Page.c_str(), o.mode), 0);
    Editor->SetFileName("");
    Prompts.clear();
    // Queued for the writable files too, where no question should come; the clear at the end of
    // the round drops an answer that was not used.
    Prompts.answer(mrNo);
    Editor->SetFileName(Page);
    EXPECT_EQ(Prompts.shown().size(), o.asks ? 1u : 0u);
    EXPECT_EQ(Editor->FileAttributes(), o.asks ? faReadOnly : 0);
    Prompts.clear();
  }
  // Lets the page go before its mode changes. The last row left it owned by root, so 0444 takes
  // away the write bit that counts.
  Editor->SetFileName("");
  ::chmod(Page.c_str(), 0444);
  struct Case {
    TModalResult answer;
    bool protectedText;
    // How often the name is reported. Cancel still leaves the text loaded and the file marked read
    // only, but gives one report instead of two.
    size_t events;
  } cases[] = {{mrYes, true, 2}, {mrNo, false, 2}, {mrCancel, false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    Editor->SetFileName("");
    // Comes after the close above, so that reports made by closing are not counted.
    Names.clear();
    Prompts.clear();
    Prompts.answer(c.answer);
    Editor->SetFileName(Page);
    ASSERT_EQ(Prompts.texts(),
              std::vector<std::string>{Page + " is read only. Prevent changes to edited text?"});
    EXPECT_EQ(Editor->ReadOnly(), c.protectedText);
    EXPECT_EQ(Names.size(), c.events);
    EXPECT_EQ(textOf(*Editor), OldText);
    EXPECT_EQ(Editor->FileAttributes(), faReadOnly);
  }
}

TEST_F(FileEditorTest, FileThatCannotBeOpenedLeavesTheTextAndItsName) {
  Editor->SetFileName(Page);
  Edit("typed ");
  ::mkfifo((Dir / "fifo").c_str(), 0600);
  // Three ways to fail: a missing file, a directory, which the system would open for reading, and
  // a pipe, where a plain open waits for a writer and would hang the test.
  for (std::string bad : {(Dir / "missing.htm").string(), Dir.path().string(), (Dir / "fifo").string()}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(Editor->SetFileName(bad), EFOpenError);
    EXPECT_EQ(Editor->FileName(), Page);
    // The typed text survives, so the new file has to be opened before the old text is given up.
    EXPECT_EQ(textOf(*Editor), "typed " + OldText);
    EXPECT_TRUE(Editor->State & stModified);
  }
}

TEST_F(FileEditorTest, ModifiedTextIsPutToTheHostBeforeItIsDropped) {
  const std::string other = (Dir / "other.htm").string();
  writeFile(other, "other");
  struct Case {
    TModalResult answer;
    std::string fileName, pageOnDisk;
  } cases[] = {
      {mrCancel, Page, OldText},
      {mrNo, other, OldText},
      {mrYes, other, "typed " + OldText},
  };
  // Page holds OldText until the last case saves it. (Writing it here would
  // stall: the editor may still hold it, and a write in place waits for the
  // editor's lease, which this very thread would have to let go.)
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    // Without a handler nobody is asked, so the edits left from the cancelled round are dropped
    // and the page is loaded afresh. Otherwise the last case would save the typed word twice.
    Editor->OnSaveModified = nullptr;
    Editor->SetFileName(Page);
    Edit("typed ");
    int asked = 0;
    // The answer goes back through the reference. With mrYes the editor saves by itself; the
    // handler here just chooses.
    Editor->OnSaveModified = [&](TFileEditor*, TModalResult& R) {
      ++asked;
      R = c.answer;
    };
    Editor->SetFileName(other);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Editor->FileName(), c.fileName);
    EXPECT_EQ(readFile(Page), c.pageOnDisk);
    // After Cancel the page stays open with its edits. In the other cases the text is a freshly
    // opened file and counts as unmodified.
    EXPECT_EQ(bool(Editor->State & stModified), c.answer == mrCancel);
  }
}

TEST_F(FileEditorTest, SaveKeepsTheBackupTheCaretAndTheBookmarks) {
  std::string text;
  for (int i = 0; i < 200; ++i)
    text += "line " + std::to_string(i) + "\r\n";
  writeFile(Page, text);
  Editor->SetFileName(Page);
  Edit("new first line\r\n");
  // The text has 1890 + 16 = 1906 bytes, so this goes to offset 953, far from the start, where a
  // caret reset by the save would be noticed.
  Editor->GotoOffset(Editor->GetEditStream()->Size() / 2, true);
  const int32_t caretLine = Editor->CaretLine, caretCol = Editor->CaretCol;
  const int32_t caretOffset = Editor->GetCaretOffset();
  // Set at the caret, so after the save its offset can be compared with the one read above.
  const int32_t mark = Editor->AddBookmark();
  Names.clear();

  Editor->SaveFile();

  EXPECT_EQ(readFile(Page), "new first line\r\n" + text);
  EXPECT_EQ(readFile(Dir / "page.BAK"), text);
  EXPECT_EQ(Editor->FileName(), Page);
  EXPECT_FALSE(Editor->State & stModified);
  EXPECT_EQ(textOf(*Editor), "new first line\r\n" + text);
  EXPECT_EQ(Editor->CaretLine, caretLine);
  EXPECT_EQ(Editor->CaretCol, caretCol);
  EXPECT_EQ(Editor->GetEditStream()->GetBookmark(mark), caretOffset);
  // A save reports the name as an open does, empty first, so handlers see the same pair of events.
  EXPECT_EQ(Names, (std::vector<std::string>{"", Page}));
  // The flag must be off again after the save, or it would affect the next file opened in this
  // editor.
  EXPECT_FALSE(Editor->GetEditStream()->KeepBookmarks);

  // With backups off, the save also removes the .BAK that the first save left.
  Editor->BackupFiles = false;
  Edit("x");
  Editor->SaveFile();
  EXPECT_FALSE(fs::exists(Dir / "page.BAK"));
}

TEST_F(FileEditorTest, SaveAsDisplayedWritesCRLFAndShowsTheSavedFile) {
  writeFile(Page, "a\nb\nc");
  Editor->SetFileName(Page);
  // Saves the lines as they are displayed, so line feeds become CRLF. The last line has no break
  // and gets none.
  Editor->SaveMode = smLineBreaks;
  Edit("x");
  Editor->SaveFile();
  EXPECT_EQ(readFile(Page), "xa\r\nb\r\nc");
  // The text in the editor changes with the save: it now holds the CRLFs from the file, so offsets
  // behind a converted break have moved.
  EXPECT_EQ(textOf(*Editor), "xa\r\nb\r\nc");
  // The backup is the old file itself, with its own line feeds, not a converted copy.
  EXPECT_EQ(readFile(Dir / "page.BAK"), "a\nb\nc");
}

TEST_F(FileEditorTest, ProtectedTextIsRefusedUnderItsOwnName) {
  Editor->SetFileName(Page);
  // The file on disk may be written; the refusal comes from the editor's own protection, with the
  // same message as for a read-only file.
  Editor->SetReadOnly(true);
  try {
    Editor->SaveFile();
    ADD_FAILURE() << "saved";
  } catch (const ESaveError& e) {
    EXPECT_EQ(std::string(e.what()), Page + " is read only. The text was not saved.");
  }
  EXPECT_EQ(readFile(Page), OldText);
  EXPECT_EQ(Editor->FileName(), Page);
  // The refusal has to come before a backup is made.
  EXPECT_FALSE(fs::exists(Dir / "page.BAK"));
  EXPECT_TRUE(Prompts.shown().empty());
}

TEST_F(FileEditorTest, ReadOnlyFileLeftEditableIsNotReplacedBySaveOrSaveAs) {
  ::chmod(Page.c_str(), 0444);
  const std::string other = (Dir / "other.htm").string();
  writeFile(other, "theirs");
  ::chown(other.c_str(), 65534, 65534);
  // Answers the question at opening, so the text can be edited although the file is read only.
  Prompts.answer(mrNo);
  Editor->SetFileName(Page);
  Edit("typed ");
  // The first name is read only by its mode, the second because root is not its owner. The refusal
  // must not depend on which file the editor has open.
  for (const std::string& name : {Page, other}) {
    SCOPED_TRACE(name);
    const std::string before = readFile(name);
    try {
      Editor->SaveToFile(name);
      ADD_FAILURE() << "saved";
    } catch (const ESaveError& e) {
      EXPECT_EQ(std::string(e.what()), name + " is read only. The text was not saved.");
    }
    EXPECT_EQ(readFile(name), before);
    EXPECT_EQ(textOf(*Editor), "typed " + OldText);
    EXPECT_EQ(Editor->FileName(), Page);
    EXPECT_TRUE(Editor->State & stModified);
  }
  EXPECT_EQ(modeOf(Page), 0444u);
  struct stat st{};
  ::stat(other.c_str(), &st);
  EXPECT_EQ(st.st_uid, 65534u);
  // The exact list shows that the refused saves left neither a backup nor a temporary.
  EXPECT_EQ(Dir.names(), (std::vector<std::string>{"other.htm", "page.htm"}));
  EXPECT_EQ(Prompts.shown().size(), 1u);  // the question at open only
}

TEST_F(FileEditorTest, FailedSaveKeepsTheFileTheTextItsNameAndItsModifiedState) {
  Editor->SetFileName(Page);
  Edit("typed ");
  const int32_t caret = Editor->GetCaretOffset();
  // These failures range from creating the temporary to putting it in place, so an editor that let
  // go of its old text too early would be caught at some step.
  for (const char* op : {"open", "write", "fsync", "link", "rename"}) {
    SCOPED_TRACE(op);
    {
      // Limited to the save, so the checks below read the disk with working operations.
      FailingOps ops(op);
      FileOpsScope scope(ops);
      EXPECT_ANY_THROW(Editor->SaveFile());
    }
    EXPECT_EQ(readFile(Page), OldText);
    EXPECT_EQ(textOf(*Editor), "typed " + OldText);
    EXPECT_EQ(Editor->FileName(), Page);
    EXPECT_TRUE(Editor->State & stModified);
    EXPECT_EQ(Editor->GetCaretOffset(), caret);
    EXPECT_FALSE(fs::exists(Dir / "page.$$$"));
  }
  // Five failures in a row must leave nothing behind that stops a good save.
  Editor->SaveFile();
  EXPECT_EQ(readFile(Page), "typed " + OldText);
}

TEST_F(FileEditorTest, FileReplacedByAnotherProgramIsPutToTheUserBeforeTheSave) {
  for (TModalResult answer : {mrNo, mrYes}) {
    SCOPED_TRACE(answer);
    writeFile(Page, OldText);
    Editor->SetFileName(Page);
    Edit("typed ");
    // The rename puts another file under the name and leaves the one the editor holds alone, so
    // the text stays readable and no lease has to be given up in this thread.
    writeFile(Page + ".new", "theirs");
    fs::rename(Page + ".new", Page);
    Prompts.clear();
    Prompts.answer(answer);

    // Declining fails the save for whoever asked for it.
    if (answer == mrNo)
      EXPECT_THROW(Editor->SaveFile(), ESaveDeclined);
    else
      Editor->SaveFile();

    ASSERT_EQ(Prompts.shown().size(), 1u);
    EXPECT_THAT(Prompts.shown()[0].text, ::testing::HasSubstr("changed by another program"));
    EXPECT_EQ(readFile(Page), answer == mrYes ? "typed " + OldText : "theirs");
    EXPECT_EQ(textOf(*Editor), "typed " + OldText);
    // After No the edits are still unsaved, so closing the window would have to ask about them.
    EXPECT_EQ(bool(Editor->State & stModified), answer == mrNo);
    // After a declined save the text is still modified, so the handler drops it. Closing then lets
    // the file go, and the next round can write the page in place without waiting for this thread.
    Editor->OnSaveModified = [](TFileEditor*, TModalResult& R) { R = mrNo; };
    Editor->SetFileName("");
    Editor->OnSaveModified = nullptr;
  }
}

TEST_F(FileEditorTest, SaveAsThroughALinkToTheOwnFileKeepsEveryByte) {
  fs::create_symlink(Page, Dir / "link.htm");
  Editor->SetFileName(Page);
  Edit("typed ");
  const std::string link = (Dir / "link.htm").string();
  Editor->SaveToFile(link);
  EXPECT_EQ(readFile(Page), "typed " + OldText);
  EXPECT_TRUE(fs::is_symlink(link));
  // The editor takes the name it was given, not the target, although the bytes went to the page.
  EXPECT_EQ(Editor->FileName(), link);
  EXPECT_EQ(textOf(*Editor), "typed " + OldText);
}

TEST_F(FileEditorTest, SaveAsToAnotherFileBindsTheEditorToIt) {
  Editor->SetFileName(Page);
  Edit("typed ");
  const std::string other = (Dir / "copy.htm").string();
  // The text reads its unedited parts from the page while the copy is written, so the page has to
  // stay open until the save is done.
  Editor->SaveToFile(other);
  EXPECT_EQ(readFile(other), "typed " + OldText);
  EXPECT_EQ(readFile(Page), OldText);
  EXPECT_EQ(Editor->FileName(), other);
  EXPECT_FALSE(fs::exists(Dir / "copy.BAK"));
}

TEST_F(FileEditorTest, UntitledTextAsksTheHostForAName) {
  int asked = 0;
  // A text without a file has no name to save under, so SaveFile hands the choice to this handler
  // and no exception reaches the caller.
  Editor->OnSaveNewFile = [&](TLinesViewer*) { ++asked; };
  Edit("new");
  Editor->SaveFile();
  EXPECT_EQ(asked, 1);
}

TEST_F(FileEditorTest, TypedControlCharactersOtherThanTabNeverReachTheText) {
  Editor->SetFileName(Page);
  // The byte 0xE9 is negative where char is signed, so a plain comparison with the space character
  // would refuse it along with the control characters.
  for (char c : {'\b', '\r', '\x1b', '\x01', '\t', 'a', '\xe9'}) {
    char key = c;
    Editor->KeyPress(key);
  }
  // The accepted keys stand in the order typed, so the caret moved on with each one.
  EXPECT_EQ(textOf(*Editor), "\ta\xe9" + OldText);
}

TEST_F(FileEditorTest, SelectedTextIsTheSelectionOrTheWordAtTheCaret) {
  writeFile(Page, "hello world " + std::string(300, 'x') + " end");
  Editor->SetFileName(Page);
  Editor->GotoOffset(2, true);
  EXPECT_EQ(Editor->GetSelText(), "hello");
  // Asking for the text at offset 2 also gives the bounds of the word: 0 to 5 for "hello", the end
  // being exclusive.
  EXPECT_EQ(Editor->SelStartOffset, 0);
  EXPECT_EQ(Editor->SelEndOffset, 5);

  Editor->GotoOffset(5, true);
  // An empty selection set at the caret counts as a selection, so the word before it is not taken
  // instead.
  Editor->ResetSelection(TPoint{Editor->CaretCol, Editor->CaretLine});
  EXPECT_EQ(Editor->GetSelText(), "");

  // Long selections come back whole.
  Editor->GotoOffset(13, true);
  EXPECT_EQ(Editor->GetSelText(), std::string(300, 'x'));

  // The long word runs from offset 12 to 12 + 300 = 312. A length of 0 collapses the selection to
  // its end, not to its start.
  Editor->SetSelLength(0);
  EXPECT_EQ(Editor->SelMode, selNone);
  EXPECT_EQ(Editor->SelEndOffset, 312);
}

TEST_F(FileEditorTest, SelectedTextIsReplacedAndTheCaretFollowsIt) {
  writeFile(Page, "one two three");
  Editor->SetFileName(Page);
  Editor->GotoOffset(5, true);
  ASSERT_EQ(Editor->GetSelText(), "two");
  // "two" starts at offset 4 and one character takes its place, so the caret ends at 4 + 1 = 5,
  // behind the new text.
  Editor->SetSelText("2");
  EXPECT_EQ(textOf(*Editor), "one 2 three");
  EXPECT_EQ(Editor->GetCaretOffset(), 5);
  EXPECT_FALSE(Editor->State & stSelection);
  // Nothing is selected any more, so this inserts at the caret and leaves the "2" next to it
  // alone.
  Editor->SetSelText("!");
  EXPECT_EQ(textOf(*Editor), "one 2! three");
  // Two calls undo three changes: a deletion with its insertion, and a single insertion. A
  // replacement must therefore be one step for the user.
  Editor->Undo();
  Editor->Undo();
  EXPECT_EQ(textOf(*Editor), "one two three");
}

TEST_F(FileEditorTest, ColumnBlockReplacedBySelectedTextLosesOnlyTheBlock) {
  writeFile(Page, "abcd\r\nefgh\r\nijkl\r\n");
  Editor->SetFileName(Page);
  Editor->GotoOffset(15, true);  // line 2, column 3
  Editor->SetSelection(TPoint{1, 0}, TPoint{3, 2}, selColumn);
  ASSERT_TRUE(Editor->State & stSelection);
  Editor->SetSelText("X");
  // The new text goes into the first line of the block only; the others just close up.
  EXPECT_EQ(textOf(*Editor), "aXd\r\neh\r\nil\r\n");
}

TEST_F(FileEditorTest, FileTooLargeForTheTextIsRefusedBeforeTheTextIsCleared) {
  Editor->SetFileName(Page);
  // OldText has 49 bytes, well over the new limit. The limit does not cut the text already loaded;
  // it is checked when a file is opened.
  Editor->SetMaxTextSize(10);
  EXPECT_THROW(Editor->SetFileName((Dir / "page.htm").string() + ""), EMaxText);
  EXPECT_EQ(textOf(*Editor), OldText);
  EXPECT_EQ(Editor->FileName(), Page);
}

TEST_F(FileEditorTest, RightButtonAsksForThePopUpMenu) {
  int x = -1, y = -1;
  Editor->OnPopupMenu = [&](TMimicMemo*, int32_t X, int32_t Y) {
    x = X;
    y = Y;
  };
  Editor->MouseUp(mbRight, 0, 12, 34);
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 34);
  // The list below holds this one message, which also shows that the right button brought up no
  // prompt of its own.
  Editor->MouseUp(mbMiddle, 0, 1, 1);
  EXPECT_EQ(Prompts.texts(),
            std::vector<std::string>{"Hey, your mouse has got a working button in the middle!"});
}

// Another program writes the open file in place while the text holds edits.
class RewrittenFileTest : public FileEditorTest {
protected:
  // Saved as stored, as the editing child saves, so a save reads the file.
  void SetUp() override {
    FileEditorTest::SetUp();
    Editor->SaveMode = smParagraph;
  }
  // The notices of a file let go by its window.
  std::vector<std::string> Notices() const {
    std::vector<std::string> out;
    for (const PromptRecord& r : Prompts.shown())
      if (r.text.find("is being changed by another program") != std::string::npos)
        out.push_back(r.text);
    return out;
  }
  // Given to the waits below as the work to do meanwhile. The editor gives up its file in this
  // thread, so a wait that ran no events would hold the other program back.
  static void Loop() { QApplication::processEvents(); }
};

TEST_F(RewrittenFileTest, TextStaysAsOpenedPlusTheEditsAndEverySaveWritesThat) {
  Editor->SetFileName(Page);
  Edit("typed ");
  OtherProgram other(OtherProgram::rewriteInPlace(), {Page, "theirs"});
  // The idle editor lets the file go from the event loop.
  ASSERT_TRUE(other.waitWhile(Loop));
  EXPECT_EQ(readFile(Page), "theirs");
  // The file now holds six other bytes, so the text can no longer be read from it; the editor has
  // to have kept what it needs before letting go.
  EXPECT_EQ(textOf(*Editor), "typed " + OldText);
  ASSERT_TRUE(waitFor([&] { return !Notices().empty(); }, Loop));
  // More turns of the loop give a second notice the chance to appear.
  for (int i = 0; i < 5; ++i)
    Loop();
  ASSERT_EQ(Prompts.shown().size(), 1u) << "told once";
  EXPECT_EQ(Prompts.shown()[0].text,
            Page + " is being changed by another program. This window keeps the text as it was "
                   "when the file was opened, with your changes. Saving it under the same name "
                   "will ask before replacing the other program's version.");

  // A save under the name asks first; No keeps their file, and asks again.
  for (TModalResult answer : {mrNo, mrYes}) {
    SCOPED_TRACE(answer);
    Prompts.clear();
    Prompts.answer(answer);
    if (answer == mrYes)
      Editor->SaveFile();
    else
      EXPECT_THROW(Editor->SaveFile(), ESaveDeclined);
    // The notice shown earlier does not replace the question: each try to save asks once.
    ASSERT_EQ(Prompts.shown().size(), 1u);
    EXPECT_THAT(Prompts.shown()[0].text, ::testing::HasSubstr("has been changed by another program"));
    EXPECT_EQ(readFile(Page), answer == mrYes ? "typed " + OldText : "theirs");
    EXPECT_EQ(bool(Editor->State & stModified), answer == mrNo);
  }
  // Replacing their version does not lose it, because it becomes the backup.
  EXPECT_EQ(readFile(Dir / "page.BAK"), "theirs");
  // The saved file is the text now, held with a lease of its own that the
  // save's renames never break.
  const unsigned breaks = leaseBreakCount();
  Edit("again ");
  Prompts.clear();
  Editor->SaveFile();
  // The page has not changed since the editor saved it, so the editor must not take its own save
  // for another program's.
  EXPECT_TRUE(Prompts.shown().empty());
  EXPECT_EQ(readFile(Page), "again typed " + OldText);
  EXPECT_EQ(leaseBreakCount(), breaks);
  // The file put in place by the save must be guarded like the first one: the other program gets
  // through and the text stays whole.
  OtherProgram second(OtherProgram::rewriteInPlace(), {Page, "theirs again"});
  ASSERT_TRUE(second.waitWhile(Loop));
  EXPECT_EQ(textOf(*Editor), "again typed " + OldText);
}

TEST_F(RewrittenFileTest, SaveAsToRescueTheWorkWritesTheTextWithoutAsking) {
  Editor->SetFileName(Page);
  Edit("typed ");
  // Cut short, so that reading the file again would fail.
  OtherProgram other(OtherProgram::rewriteInPlace(), {Page, "x"});
  ASSERT_TRUE(other.waitWhile(Loop));
  // The result is not checked, since the notice is not what is tested. Waiting for it lets the
  // clear below remove it, so it cannot be mistaken for a question by the save.
  waitFor([&] { return !Notices().empty(); }, Loop, std::chrono::seconds(2));
  Prompts.clear();
  const std::string rescue = (Dir / "rescue.htm").string();
  Editor->SaveToFile(rescue);
  // The new name holds nobody's work, so the change to the page is no reason to ask.
  EXPECT_TRUE(Prompts.shown().empty());
  // The page is down to one byte, so the full text here comes from what the editor kept.
  EXPECT_EQ(readFile(rescue), "typed " + OldText);
  EXPECT_EQ(Editor->FileName(), rescue);
  EXPECT_EQ(readFile(Page), "x");
}

TEST_F(RewrittenFileTest, BusyEditorLetsTheFileGoAndTellsWhenItIsDone) {
  Editor->SetFileName(Page);
  Edit("typed ");
  // In busy mode the event loop does not get its turn, so the file has to be let go from
  // CheckAbort, or the other program would wait for the whole operation.
  Editor->EnterBusy(0);
  OtherProgram other(OtherProgram::rewriteInPlace(), {Page, "theirs"});
  // Only the abort pump runs, as it does in a long search.
  ASSERT_TRUE(other.waitWhile([&] { Editor->CheckAbort(0); }));
  for (int i = 0; i < 5; ++i)
    Editor->CheckAbort(0);
  EXPECT_TRUE(Notices().empty()) << "a message box inside busy mode could not be answered";
  // Ends busy mode. The notice held back until now comes from the event loop, once, however often
  // CheckAbort ran before.
  Editor->ExitBusy();
  ASSERT_TRUE(waitFor([&] { return !Notices().empty(); }, Loop));
  EXPECT_EQ(Notices().size(), 1u);
  EXPECT_EQ(textOf(*Editor), "typed " + OldText);
}

TEST_F(RewrittenFileTest, WithoutALeaseTheSaveStillAsksAndNobodyWaits) {
  // A file open for writing elsewhere gets no lease.
  const int writer = ::open(Page.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  // Opened while the writer is still there, so the lease is refused. Opening must succeed all the
  // same; closing the writer afterwards does not bring a lease.
  Editor->SetFileName(Page);
  ::close(writer);
  Edit("typed ");
  OtherProgram other(OtherProgram::rewriteInPlace(), {Page, "theirs"});
  // No work is passed for the wait, so the editor gets no chance to react. The other program still
  // finishes, which shows that nothing holds it back.
  ASSERT_TRUE(other.waitWhile({}, std::chrono::seconds(5))) << "held back without a lease";
  for (int i = 0; i < 5; ++i)
    Loop();
  // Without a lease nothing tells the editor of the write, so it cannot give notice at the time.
  EXPECT_TRUE(Notices().empty());
  Prompts.answer(mrNo);
  // The save finds the change by looking at the file itself, so the question does not depend on a
  // lease.
  EXPECT_THROW(Editor->SaveFile(), ESaveDeclined);
  ASSERT_EQ(Prompts.shown().size(), 1u);
  EXPECT_THAT(Prompts.shown()[0].text, ::testing::HasSubstr("has been changed by another program"));
  EXPECT_EQ(readFile(Page), "theirs");
}

} // namespace
