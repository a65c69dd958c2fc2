// An edited text over a real file that a second process rewrites: with a
// read lease the text stays the file as opened plus the edits.
#include "editor/TextBuff/EditStream.h"
#include "platform/FileLease.h"
#include "platform/SafeSave.h"
#include "tests/support/OtherProgram.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace velanu {
namespace {

using namespace velanu::test;

// Equal texts, or where they first differ (the texts are long).
::testing::AssertionResult Same(const std::string& A, const std::string& B) {
  if (A == B)
    return ::testing::AssertionSuccess();
  size_t at = 0;
  while (at < A.size() && at < B.size() && A[at] == B[at])
    ++at;
  return ::testing::AssertionFailure() << "sizes " << A.size() << " and " << B.size()
                                       << ", first difference at " << at << ": \""
                                       << A.substr(at, 20) << "\" against \"" << B.substr(at, 20) << "\"";
}

std::string Varied(size_t Size) {
  std::string s;
  for (size_t i = 0; s.size() < Size; ++i)
    s += "line " + std::to_string(i) + " of the file as it was opened\r\n";
  s.resize(Size);
  return s;
}

class FileLeaseTest : public ::testing::Test {
protected:
  // A text with a small window, so that reads go back to the file often.
  std::unique_ptr<TEditStream> Open(bool& Leased) {
    auto text = std::make_unique<TEditStream>(64);
    auto file = std::make_unique<TFileStream>(Path, TFileMode::fmOpenRead);
    Leased = file->TakeLease();
    text->SetStream(std::move(file));
    text->OnFileDetached = [this](TTextBuffer*) { ++Detached; };
    return text;
  }
  // Typing near the start, a deletion further on (its file text goes to the
  // undo history) and an overwrite; the same on Model.
  void Edit(TEditStream& T, std::string& Model, const std::string& Typed) {
    T.InsertString(Typed, 100);
    Model.insert(100, Typed);
    const int32_t at = static_cast<int32_t>(Model.size()) / 2;
    T.Delete(at, 300);
    Model.erase(static_cast<size_t>(at), 300);
    T.OverwriteChar(20, '#');
    Model[20] = '#';
  }
  static std::string TextOf(TEditStream& T) {
    TMemoryStream out;
    T.WriteTo(out, 0, T.Size());
    return out.DataString();
  }

  TempDir Dir{"lease"};
  const std::string Path = Dir.file("page.htm");
  int Detached = 0;
};

TEST_F(FileLeaseTest, TextRewrittenByAnotherProgramStaysAsOpenedPlusTheEdits) {
  const std::string original = Varied(10000);
  struct Case {
    const char* what;
    std::string script;
    std::string theirs;  // the file afterwards
    bool heldBack;       // the lease makes the program wait for the text
  };
  const Case cases[] = {
      {"truncated and written", OtherProgram::rewriteInPlace(), "theirs", true},
      {"cut short", "python3 -c 'import os, sys; os.truncate(sys.argv[1], 10)' \"$1\"",
       original.substr(0, 10), true},
      {"written over, same size",
       "printf %s \"$2\" | dd of=\"$1\" conv=notrunc status=none", "theirs" + original.substr(6), true},
      {"replaced by rename", OtherProgram::rewriteByRename(), "theirs", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(Path, original);
    bool leased = false;
    auto text = Open(leased);
    ASSERT_TRUE(leased) << "the kernel gave no lease";
    std::string model = original;
    Edit(*text, model, "typed");
    Detached = 0;
    const unsigned breaks = leaseBreakCount();

    OtherProgram other(c.script, {Path, "theirs"});
    if (c.heldBack) {
      ASSERT_TRUE(waitFor([&] { return leaseBreakCount() != breaks; }));
      EXPECT_FALSE(other.finished()) << "the program went on while the text still read the file";
      // Any read of the text lets it go.
      ASSERT_TRUE(other.waitWhile([&] { text->GetCharPtr(text->Size() - 1); }));
    } else {
      ASSERT_TRUE(other.waitWhile({}));
      EXPECT_EQ(leaseBreakCount(), breaks);
    }
    EXPECT_EQ(other.exitCode(), 0);
    EXPECT_TRUE(Same(readFile(Path), c.theirs));

    EXPECT_TRUE(Same(TextOf(*text), model));
    EXPECT_EQ(text->FileDetached(), c.heldBack);
    EXPECT_EQ(Detached, c.heldBack ? 1 : 0);
    // The history's file text comes back as it was, too.
    while (text->UndoCount() > 0)
      text->Undo();
    EXPECT_TRUE(Same(TextOf(*text), original));
    EXPECT_EQ(Detached, c.heldBack ? 1 : 0);
  }
}

TEST_F(FileLeaseTest, SeveralTextsOverOneFileEachKeepTheirOwn) {
  const std::string original = Varied(5000);
  writeFile(Path, original);
  bool leasedA = false, leasedB = false;
  auto a = Open(leasedA);
  auto b = Open(leasedB);
  ASSERT_TRUE(leasedA && leasedB);
  std::string modelA = original, modelB = original;
  Edit(*a, modelA, "first window ");
  Edit(*b, modelB, "second window ");
  const unsigned breaks = leaseBreakCount();

  OtherProgram other(OtherProgram::rewriteInPlace(), {Path, "theirs"});
  ASSERT_TRUE(waitFor([&] { return leaseBreakCount() - breaks >= 2; }));
  // One text letting go is not enough: the other still reads the file.
  EXPECT_TRUE(a->CheckLease());
  EXPECT_FALSE(other.waitWhile({}, std::chrono::milliseconds(200)));
  EXPECT_FALSE(b->FileDetached());
  ASSERT_TRUE(other.waitWhile([&] { b->CheckLease(); }));

  EXPECT_EQ(readFile(Path), "theirs");
  EXPECT_TRUE(Same(TextOf(*a), modelA));
  EXPECT_TRUE(Same(TextOf(*b), modelB));
  EXPECT_EQ(Detached, 2);
}

TEST_F(FileLeaseTest, LargeTextsAreCopiedToATemporaryFileOrElseToMemory) {
  // Fails every temporary file, so the copy must go to memory.
  struct NoTempFiles : FileOps {
    int open(const char* p, int f, mode_t m) override {
      if ((f & O_TMPFILE) == O_TMPFILE) {
        errno = ENOSPC;
        return -1;
      }
      return FileOps::open(p, f, m);
    }
  };
  const std::string original = Varied(MemoryCopyLimit + 4096);
  for (bool tempFiles : {true, false}) {
    SCOPED_TRACE(tempFiles ? "temporary file" : "memory");
    NoTempFiles failing;
    std::optional<FileOpsScope> scope;
    if (!tempFiles)
      scope.emplace(failing);
    writeFile(Path, original);
    bool leased = false;
    auto text = Open(leased);
    ASSERT_TRUE(leased);
    std::string model = original;
    Edit(*text, model, "typed");
    text->InsertString("at the end", text->Size());
    model += "at the end";
    const unsigned breaks = leaseBreakCount();

    OtherProgram other(OtherProgram::rewriteInPlace(), {Path, "theirs"});
    ASSERT_TRUE(waitFor([&] { return leaseBreakCount() != breaks; }));
    ASSERT_TRUE(other.waitWhile([&] { text->GetCharPtr(0); }));

    EXPECT_TRUE(Same(TextOf(*text), model));
    if (tempFiles)
      EXPECT_NE(dynamic_cast<TTempFileStream*>(text->Stream()), nullptr);
    else
      EXPECT_NE(dynamic_cast<TMemoryStream*>(text->Stream()), nullptr);
    EXPECT_EQ(Dir.names(), std::vector<std::string>{"page.htm"}) << "a copy left a name behind";
  }
}

TEST_F(FileLeaseTest, WithoutALeaseTheChangeIsReportedOnceAsBefore) {
  const std::string original = Varied(5000);
  writeFile(Path, original);
  // A file open for writing elsewhere gets no read lease.
  const int writer = ::open(Path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  bool leased = true;
  auto text = Open(leased);
  ::close(writer);
  EXPECT_FALSE(leased);
  std::string model = original;
  Edit(*text, model, "typed");

  OtherProgram other(OtherProgram::rewriteInPlace(), {Path, "theirs"});
  ASSERT_TRUE(other.waitWhile({}));
  EXPECT_FALSE(text->CheckLease());
  try {
    text->GetCharPtr(text->Size() - 1);
    ADD_FAILURE() << "the change went unreported";
  } catch (const EReadError& e) {
    EXPECT_NE(std::string(e.what()).find("was changed by another program"), std::string::npos);
  }
  EXPECT_FALSE(text->FileDetached());
  EXPECT_EQ(Detached, 0);
}

} // namespace
} // namespace velanu
