/*
 * Saves to real files in a temporary directory and checks which bytes, modes, names and backups
 * are left after a save that succeeds, is refused, fails or is killed. In most tests open() binds
 * a page through a stream that stays open, and editedText() reads that same stream while Save
 * writes, so a save that truncated its own source would lose text. Questions to the user go to a
 * scripted prompter, whose answer has to be queued before Save is called. Failing system calls are
 * injected by name for the length of a scope.
 */
#include "editor/PnCtrls/FileBinding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "editor/TextBuff/EditStream.h"
#include "platform/ScriptedPrompter.h"
#include "tests/support/FailingOps.h"
#include "tests/support/TestFiles.h"

namespace fs = std::filesystem;
using namespace velanu;
using namespace velanu::test;

namespace {

// The editor's text as the text store gives it: a new first line, then the
// file's own bytes read from the open file while the save writes.
TTextWriter editedText(TFileStream& Source, const std::string& Prefix) {
  // The stream is held by reference and must outlive the save; the prefix is copied. Seek(0) lets
  // the writer run again in a later save, because copying leaves the position at the end of the
  // file.
  return [&Source, Prefix](TStream& Dest) {
    Dest.Write(Prefix.data(), static_cast<int32_t>(Prefix.size()));
    Source.Seek(0);
    Dest.CopyFrom(Source, Source.GetSize());
  };
}

const std::string OldText = "<HTML>\r\n<BODY>\r\nold text\r\n</BODY>\r\n</HTML>\r\n";
// These 17 bytes go in front of the 44 of OldText, so a complete save is 61 bytes long and neither
// a cut text nor a doubled prefix can pass for it.
const std::string Prefix = "<!-- edited -->\r\n";

class FileBindingTest : public ::testing::Test {
protected:
  void SetUp() override {
    Page = (Dir / "page.htm").string();
    writeFile(Page, OldText);
  }
  // Loops call this once a round. The new stream is opened before the assignment destroys the one
  // of the round before, and Bind then points the binding at the new one.
  void open(const std::string& Name) {
    Stream = TFileBinding::OpenStream(Name, false);
    Binding.Bind(Name, *Stream);
  }

  // Members are destroyed in reverse order, so standing first keeps the directory until the stream
  // on its file is closed.
  TempDir Dir{"filebind"};
  std::string Page;
  std::unique_ptr<TFileStream> Stream;
  TFileBinding Binding;
  ScriptedPrompter Prompts;
  // Refers to Prompts, so it has to be declared after it and go before it.
  PrompterScope Scope{Prompts};
};

TEST_F(FileBindingTest, SaveUnderItsNameKeepsTheOldFileAsBackupAndItsMode) {
  for (bool backups : {true, false}) {
    SCOPED_TRACE(backups ? "backups on" : "backups off");
    writeFile(Page, OldText);
    // A backup from an earlier save is in the way in both rounds: with backups on it must be
    // replaced by the old text, with backups off it must disappear.
    writeFile(Dir / "page.BAK", "stale backup");
    ::chmod(Page.c_str(), 0640);
    open(Page);

    auto result = Binding.Save(Page, editedText(*Stream, Prefix), backups);

    EXPECT_TRUE(result.Saved);
    EXPECT_TRUE(result.SameFile);
    EXPECT_EQ(readFile(Page), Prefix + OldText);
    // The save puts a new file under the name, which would have a mode of its own, so the old mode
    // has to be carried over.
    EXPECT_EQ(modeOf(Page), 0640u);
    if (backups) {
      EXPECT_EQ(readFile(Dir / "page.BAK"), OldText);
      EXPECT_EQ(Dir.names(), (std::vector<std::string>{"page.BAK", "page.htm"}));
    } else {
      // The exact list also shows that no temporary is left beside the page.
      EXPECT_EQ(Dir.names(), (std::vector<std::string>{"page.htm"}));
    }
    // The open file is the old one, untouched by the rename.
    std::string old(OldText.size(), '\0');
    // Reads at offset 0 through the stream opened before the save. The name now leads to the new
    // file, so reading by name would not show what the editor's text still depends on.
    Stream->ReadBufferAt(0, old.data(), static_cast<int32_t>(old.size()));
    EXPECT_EQ(old, OldText);
    EXPECT_TRUE(Prompts.shown().empty());
  }
}

TEST_F(FileBindingTest, AFileThisUserMayNotWriteIsReportedAndNeverReplaced) {
  // Tests run as root, which the permission bits bind as well; other owners
  // are made with chown.
  struct Case {
    mode_t mode;
    uid_t owner;
    gid_t group;
    // Just one class of permission bits counts: the owner's if the user is the owner, else the
    // group's, else the others'. So 0464 owned by 65534 with group 0 is writable through the
    // group's 6, while 0446 with the same owner and group is read only, although others may write.
    bool readOnly;
  } cases[] = {
      {0444, 0, 0, true},          {0644, 0, 0, false},          {0644, 65534, 65534, true},
      {0646, 65534, 65534, false}, {0464, 65534, 0, false},      {0446, 65534, 0, true},
      {0466, 0, 0, true},
  };
  const std::string other = (Dir / "other.htm").string();
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::oct << c.mode << std::dec << " " << c.owner << ":"
                                      << c.group);
    for (const std::string& name : {Page, other}) {
      writeFile(name, OldText);
      ASSERT_EQ(::chown(name.c_str(), c.owner, c.group), 0);
      ASSERT_EQ(::chmod(name.c_str(), c.mode), 0);
    }
    // Taken away so that the check for a backup at the end of the round speaks of this round
    // alone.
    fs::remove(Dir / "page.BAK");
    open(Page);
    EXPECT_EQ(Binding.FileAttributes(), c.readOnly ? faReadOnly : 0);

    // Save under its own name, and Save As onto another existing file.
    for (const std::string& name : {Page, other}) {
      // Both names go through one binding. The stream still reads the page as it was opened, so
      // the second save also writes a single prefix, although the page on disk already has one.
      SCOPED_TRACE(name);
      if (c.readOnly) {
        try {
          Binding.Save(name, editedText(*Stream, Prefix), true);
          // Reached only if Save returned; without it a save that went through silently would pass
          // the test.
          ADD_FAILURE() << "saved";
        } catch (const ESaveError& e) {
          EXPECT_EQ(std::string(e.what()), name + " is read only. The text was not saved.");
        }
        EXPECT_EQ(readFile(name), OldText);
      } else {
        EXPECT_TRUE(Binding.Save(name, editedText(*Stream, Prefix), true).Saved);
        EXPECT_EQ(readFile(name), Prefix + OldText);
      }
      struct stat st{};
      ASSERT_EQ(::stat(name.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, c.mode);
      // A replacement file would belong to root, who runs the test, so this fails unless the save
      // hands the file back to its former owner. In the refused cases it shows that nothing was
      // touched.
      EXPECT_EQ(st.st_uid, c.owner);
      EXPECT_EQ(st.st_gid, c.group);
    }
    EXPECT_EQ(fs::exists(Dir / "page.BAK"), !c.readOnly);
    EXPECT_FALSE(fs::exists(Dir / "page.$$$"));
    // Saving under the second name does not move the binding there; the caller has to bind the new
    // file itself.
    EXPECT_EQ(Binding.FileName(), Page);
    EXPECT_TRUE(Prompts.shown().empty());
  }
}

TEST_F(FileBindingTest, SaveAsUnderAnotherNameOfTheSameFileNeverTruncatesTheText) {
  fs::create_directory(Dir / "sub");
  fs::create_symlink(Page, Dir / "link.htm");
  fs::create_hard_link(Page, Dir / "hard.htm");
  struct Case {
    std::string name;
    std::string written;  // the name whose content is replaced
  };
  // A symbolic link is followed, so its target is replaced and the link stays. A hard link has no
  // target to follow, so the name given is the one that gets the new text.
  const std::vector<Case> cases = {
      {(Dir / "sub/../page.htm").string(), (Dir / "sub/../page.htm").string()},
      {(Dir / "." / "page.htm").string(), Page},
      {(Dir / "link.htm").string(), Page},
      {(Dir / "hard.htm").string(), (Dir / "hard.htm").string()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(Page, OldText);
    // A save puts a new file under one name and so parts the two hard links. The link is made anew
    // in each round, or IsBoundFile would be asked about a leftover of the round before.
    fs::remove(Dir / "hard.htm");
    fs::create_hard_link(Page, Dir / "hard.htm");
    open(Page);
    // No two of these spellings are equal to the bound name, so comparing strings would say no.
    // The hard link shares just the file itself with it.
    ASSERT_TRUE(Binding.IsBoundFile(c.name));

    auto result = Binding.Save(c.name, editedText(*Stream, Prefix), true);

    EXPECT_TRUE(result.SameFile);
    EXPECT_EQ(readFile(c.written), Prefix + OldText);
    // The temporary stands beside the file that is replaced, not beside the link it was reached
    // by.
    EXPECT_FALSE(fs::exists(changeFileExt(c.written, ".$$$")));
  }
  // The link is still a link to the saved file.
  EXPECT_TRUE(fs::is_symlink(Dir / "link.htm"));
}

TEST_F(FileBindingTest, SaveAsToAnotherFileMakesNoBackupAndLeavesTheBoundFile) {
  open(Page);
  // File names are case-sensitive: another spelling is another file.
  const std::string other = (Dir / "PAGE.htm").string();
  writeFile(other, "other file");
  // The second file exists here, so the answer has to come from two different files and not from a
  // missing one.
  EXPECT_FALSE(Binding.IsBoundFile(other));

  auto result = Binding.Save(other, editedText(*Stream, Prefix), true);

  EXPECT_FALSE(result.SameFile);
  EXPECT_EQ(readFile(other), Prefix + OldText);
  EXPECT_EQ(readFile(Page), OldText);
  // Neither spelling has a .BAK, although backups were asked for: the old content of another file
  // is overwritten without a copy.
  EXPECT_EQ(Dir.names(), (std::vector<std::string>{"PAGE.htm", "page.htm"}));
}

TEST_F(FileBindingTest, FileNamedLikeItsTemporaryOrBackupSavesWithoutDestroyingItself) {
  struct Case {
    std::string name, backup;
  };
  // Swapping the extension of x.BAK for .BAK gives x.BAK again, so the backup would be the file
  // itself; the extension is appended instead, giving x.BAK.BAK. For x.$$$ the clash is with the
  // temporary, and the backup is plain x.BAK.
  for (const Case& c : {Case{"x.BAK", "x.BAK.BAK"}, Case{"x.$$$", "x.BAK"}}) {
    SCOPED_TRACE(c.name);
    const std::string file = (Dir / c.name).string();
    writeFile(file, OldText);
    open(file);

    auto result = Binding.Save(file, editedText(*Stream, Prefix), true);

    EXPECT_EQ(readFile(file), Prefix + OldText);
    EXPECT_EQ(result.Backup, (Dir / c.backup).string());
    EXPECT_EQ(readFile(Dir / c.backup), OldText);
    EXPECT_FALSE(fs::exists(file + ".$$$"));
    // x.BAK is the file of the first round and the backup of the second, so both names are cleared
    // in between.
    fs::remove(file);
    fs::remove(Dir / c.backup);
  }
}

TEST_F(FileBindingTest, FileChangedByAnotherProgramIsPutToTheUserBeforeTheSave) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> change;
  };
  // The three changes look different on disk: the same file with more bytes, another file under
  // the name, and no file at all. Each must count as a change.
  const std::vector<Case> changes = {
      {"written in place", [](const std::string& p) {
         std::ofstream out(p, std::ios::binary | std::ios::app);
         out << "appended by another program";
       }},
      {"replaced by rename", [](const std::string& p) {
         writeFile(p + ".new", "replaced by another program");
         fs::rename(p + ".new", p);
       }},
      {"removed", [](const std::string& p) { fs::remove(p); }},
  };
  for (const auto& c : changes) {
    for (TModalResult answer : {mrNo, mrYes}) {
      SCOPED_TRACE(std::string(c.what) + (answer == mrYes ? ", saved anyway" : ", not saved"));
      writeFile(Page, OldText);
      open(Page);
      // What the text holds: the bytes read before the change.
      std::string text(OldText.size(), '\0');
      Stream->ReadBufferAt(0, text.data(), static_cast<int32_t>(text.size()));
      c.change(Page);
      const bool existed = fs::exists(Page);
      // An empty string stands for a missing file, here and in the comparison after the save.
      const std::string theirs = existed ? readFile(Page) : "";
      Prompts.clear();
      Prompts.answer(answer);

      EXPECT_TRUE(Binding.ChangedOnDisk());
      // editedText would not do here: it copies the stream at its present size, and after the
      // write in place that takes in the bytes the other program appended.
      auto result = Binding.Save(Page, [&](TStream& Dest) {
        Dest.Write(text.data(), static_cast<int32_t>(text.size()));
      }, true);

      ASSERT_EQ(Prompts.shown().size(), 1u);
      EXPECT_THAT(Prompts.shown()[0].text, ::testing::HasSubstr("changed by another program"));
      // A declined save comes back as a result with Saved false, not as an exception, so callers
      // have to look at it.
      EXPECT_EQ(result.Saved, answer == mrYes);
      if (answer == mrYes)
        EXPECT_EQ(readFile(Page), OldText);
      else
        EXPECT_EQ(fs::exists(Page) ? readFile(Page) : "", theirs);
    }
  }
}

TEST_F(FileBindingTest, ChangeDuringTheWriteFailsTheSaveAndKeepsTheOtherProgramsFile) {
  open(Page);
  // The other program's rename happens after Save has called the writer. A check made before the
  // write would miss it, so Save has to look again before it replaces the file.
  auto write = [&](TStream& Dest) {
    Dest.Write("x", 1);
    writeFile(Page + ".new", "theirs");
    fs::rename(Page + ".new", Page);
  };
  EXPECT_THROW(Binding.Save(Page, write, true), ESaveError);
  EXPECT_EQ(readFile(Page), "theirs");
  EXPECT_FALSE(fs::exists(Dir / "page.$$$"));
}


TEST_F(FileBindingTest, FailureAtAnyStepLeavesTheFileTheTextAndTheBindingAsTheyWere) {
  struct Case {
    const char* op;
    // Takes the save as a function, because EXPECT_THROW needs the exception type at compile time
    // and it differs by step: EFCreateError, EWriteError or ESaveError, the last with its own
    // message for link and for rename.
    std::function<void(const std::function<void()>&)> expectThrow;
  };
  const std::vector<Case> cases = {
      {"open", [](auto f) { EXPECT_THROW(f(), EFCreateError); }},
      {"fchmod", [](auto f) { EXPECT_THROW(f(), EWriteError); }},
      {"write", [](auto f) { EXPECT_THROW(f(), EWriteError); }},
      {"fsync", [](auto f) { EXPECT_THROW(f(), EWriteError); }},
      {"close", [](auto f) { EXPECT_THROW(f(), EWriteError); }},
      {"link", [](auto f) {
         try {
           f();
           ADD_FAILURE() << "no failure";
         } catch (const ESaveError& e) {
           EXPECT_STREQ(e.what(), "Unable to rename current file to \".bak\" file");
         }
       }},
      {"rename", [](auto f) {
         try {
           f();
           ADD_FAILURE() << "no failure";
         } catch (const ESaveError& e) {
           EXPECT_STREQ(e.what(), "Unable to replace current file");
         }
       }},
  };
  ::chmod(Page.c_str(), 0604);
  open(Page);
  // Kept from before the first failure, so that a small shift of the binding in any round is still
  // seen in the later ones.
  const FileIdentity before = Binding.Identity();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.op);
    {
      // The block ends the failures before the checks below, which need working file operations
      // themselves.
      FailingOps ops(c.op);
      FileOpsScope scope(ops);
      c.expectThrow([&] { Binding.Save(Page, editedText(*Stream, Prefix), true); });
    }
    EXPECT_EQ(readFile(Page), OldText);
    EXPECT_EQ(modeOf(Page), 0604u);
    // A backup made before the failing step holds the old text too.
    if (fs::exists(Dir / "page.BAK")) {
      EXPECT_EQ(readFile(Dir / "page.BAK"), OldText);
    }
    // A failure at the rename comes after the backup was made, so a .BAK may be there. Once it is
    // gone, the list shows that no temporary was left.
    fs::remove(Dir / "page.BAK");
    EXPECT_EQ(Dir.names(), (std::vector<std::string>{"page.htm"}));
    EXPECT_EQ(Binding.FileName(), Page);
    EXPECT_TRUE(Binding.Identity().unchanged(before));
    // Linking and unlinking a backup updates the change time of the page. That must not be taken
    // for another program's change, or the next save would ask the user for no reason.
    EXPECT_FALSE(Binding.ChangedOnDisk());
    std::string text(OldText.size(), '\0');
    Stream->ReadBufferAt(0, text.data(), static_cast<int32_t>(text.size()));
    EXPECT_EQ(text, OldText);
  }
  // Nothing is left over that stops the next save.
  Binding.Save(Page, editedText(*Stream, Prefix), true);
  EXPECT_EQ(readFile(Page), Prefix + OldText);
}

TEST_F(FileBindingTest, WriterFailurePassesOnAndRemovesTheTemporary) {
  open(Page);
  // Seven bytes are in the temporary when the writer gives up. The exception has to reach the
  // caller with its own type, not turned into a save error.
  auto failing = [](TStream& Dest) {
    Dest.Write("partial", 7);
    throw EReadError("Stream read error");
  };
  EXPECT_THROW(Binding.Save(Page, failing, true), EReadError);
  EXPECT_EQ(readFile(Page), OldText);
  EXPECT_EQ(Dir.names(), (std::vector<std::string>{"page.htm"}));
}

TEST_F(FileBindingTest, LockedFileCannotBeOpenedTwiceWithLocking) {
  auto first = TFileBinding::OpenStream(Page, true);
  EXPECT_THROW(TFileBinding::OpenStream(Page, true), EFOpenError);
  EXPECT_NO_THROW(TFileBinding::OpenStream(Page, false));
  // The lock lasts as long as the stream that took it, so destroying that stream is what lets the
  // next locked open succeed.
  first.reset();
  EXPECT_NO_THROW(TFileBinding::OpenStream(Page, true));
}

TEST_F(FileBindingTest, PathsLongerThan255CharactersOpenAndSave) {
  fs::path deep = Dir.path();
  // Six names of 60 characters with their separators add 366 to the path, while each name alone
  // stays below the usual limit of 255 for one component.
  for (int i = 0; i < 6; ++i)
    deep /= std::string(60, static_cast<char>('a' + i));
  fs::create_directories(deep);
  const std::string file = (deep / "page.htm").string();
  ASSERT_GT(file.size(), 300u);
  writeFile(file, OldText);
  open(file);
  EXPECT_EQ(Binding.FileName(), file);
  Binding.Save(file, editedText(*Stream, Prefix), true);
  EXPECT_EQ(readFile(file), Prefix + OldText);
  EXPECT_EQ(readFile(deep / "page.BAK"), OldText);
}

// A child process saves a large text, slowly, and is killed at some point
// of the save: the file holds the old or the new text, never a mixture or
// nothing.
TEST_F(FileBindingTest, KilledSaveLeavesTheOldOrTheNewContent) {
  const std::string oldText(4 << 20, 'o');
  const int chunk = 1 << 16;
  const std::string newChunk(chunk, 'n');
  // 128 chunks of 64 KiB with a pause of at least 1 ms after each keep the write going for 128 ms
  // or more, so the delays below can fall inside it.
  const int chunks = 128;  // 8 MiB
  const std::string newText = [&] {
    std::string s;
    for (int i = 0; i < chunks; ++i)
      s += newChunk;
    return s;
  }();
  // Both must end above zero, or the kills came all too early or all too late and the test proved
  // little.
  int sawOld = 0, sawNew = 0;
  // -1: once the temporary holds part of the text; -2: once saved.
  for (int delayMs : {-1, 0, 2, 5, 10, 20, 40, 80, 160, -2}) {
    SCOPED_TRACE(delayMs);
    writeFile(Page, oldText);
    int saved[2];
    ASSERT_EQ(::pipe(saved), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child opens and binds the page itself and reports through the pipe. It leaves by the
    // kill or by _exit, so it does not run the fixture's destructors on the directory it shares
    // with the parent.
    if (child == 0) {
      TFileBinding binding;
      auto stream = TFileBinding::OpenStream(Page, false);
      binding.Bind(Page, *stream);
      binding.Save(Page, [&](TStream& Dest) {
        for (int i = 0; i < chunks; ++i) {
          Dest.Write(newChunk.data(), chunk);
          ::usleep(1000);
        }
      }, true);
      char done = 1;
      (void)!::write(saved[1], &done, 1);
      ::pause();  // saved: wait for the kill
      ::_exit(0);
    }
    ::close(saved[1]);
    if (delayMs == -2) {
      char done = 0;
      // Blocks until the child has saved. The parent closed its own writing end above, so a child
      // that died early gives 0 bytes and a failed assertion instead of an endless wait.
      ASSERT_EQ(::read(saved[0], &done, 1), 1);
    } else if (delayMs == -1) {
      // Wait until the temporary holds part of the text.
      const fs::path temp = Dir / "page.$$$";
      for (int i = 0; i < 5000; ++i) {
        std::error_code ec;
        // When the temporary does not exist yet, file_size returns the largest value, which is
        // above 0 too; only the error code tells the two apart.
        if (fs::file_size(temp, ec) > 0 && !ec)
          break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(saved[0]);
    // Confirms that the child was killed and did not end by itself. waitpid has returned by now,
    // so nothing writes to the page while it is read.
    ASSERT_TRUE(WIFSIGNALED(status));

    const std::string now = readFile(Page);
    const bool isOld = now == oldText, isNew = now == newText;
    EXPECT_TRUE(isOld || isNew) << "size " << now.size();
    sawOld += isOld;
    sawNew += isNew;

    // A temporary left by the killed save does not stop the next one.
    open(Page);
    Binding.Save(Page, editedText(*Stream, Prefix), false);
    EXPECT_EQ(readFile(Page).substr(0, Prefix.size()), Prefix);
    EXPECT_FALSE(fs::exists(Dir / "page.$$$"));
    // Closes the page before the next round rewrites it and forks, so the next child does not
    // inherit the open file.
    Stream.reset();
  }
  EXPECT_GT(sawOld, 0);
  EXPECT_GT(sawNew, 0);
}

// The editor's text store over its open file, edited in several places, so
// that a save reads many pieces of the file while it replaces it.
TEST_F(FileBindingTest, EditedTextStoreSurvivesSavesAndFailedSavesOfItsOwnFile) {
  std::string old;
  for (int i = 0; i < 2000; ++i)
    old += "line " + std::to_string(i) + "\r\n";
  fs::create_symlink(Page, Dir / "link.htm");
  struct Case {
    std::string name;
    const char* failing;  // a file operation made to fail, or none
  };
  const std::vector<Case> cases = {
      {Page, "rename"},
      {(Dir / "link.htm").string(), "write"},
      {(Dir / "." / "page.htm").string(), "link"},
      {(Dir / "link.htm").string(), nullptr},
      {(Dir / "." / "page.htm").string(), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + " " + (c.failing ? c.failing : "no failure"));
    writeFile(Page, old);
    auto stream = TFileBinding::OpenStream(Page, false);
    // Has to come before the move below, which leaves this pointer empty. The stream object itself
    // stays where it is and belongs to the text from then on.
    Binding.Bind(Page, *stream);
    TEditStream text(64);
    text.SetStream(std::move(stream));
    // The old text has 20890 bytes. With 12 inserted, 700 deleted, 6 inserted and 10 deleted,
    // 20198 remain, in pieces that come partly from the file and partly from memory.
    text.InsertString("<!-- top -->", 0);
    text.Delete(5000, 700);
    text.InsertString("middle", 9000);
    text.Delete(text.Size() - 10, 10);
    auto content = [&] {
      TMemoryStream out;
      text.WriteTo(out, 0, text.Size());
      return out.DataString();
    };
    const std::string edited = content();
    ASSERT_NE(edited, old);
    auto write = [&](TStream& Dest) { text.WriteTo(Dest, 0, text.Size()); };

    if (c.failing) {
      FailingOps ops(c.failing);
      FileOpsScope scope(ops);
      // The type depends on the step that fails, as the test of the single steps shows, so any
      // exception will do here.
      EXPECT_ANY_THROW(Binding.Save(c.name, write, true));
      EXPECT_EQ(readFile(Page), old);
      EXPECT_TRUE(text.Modified());
    } else {
      auto result = Binding.Save(c.name, write, true);
      EXPECT_TRUE(result.SameFile);
      EXPECT_EQ(readFile(Page), edited);
      // The backup is named after the page even when the save went through link.htm.
      EXPECT_EQ(readFile(Dir / "page.BAK"), old);
    }
    // The store was not reloaded, so its pieces still come from the file that was opened. They
    // must read the same after that file has been replaced.
    EXPECT_EQ(content(), edited);
    fs::remove(Dir / "page.BAK");
  }
}

} // namespace
