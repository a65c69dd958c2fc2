/*
 * Joins a header, a range of body files and a tail into one target page on a real disk, and checks
 * the bytes, the backup, the project's file lists and the prompts shown. A run goes through
 * FileChecks, which may ask the user and change the definition, and then FileAssemble, which
 * writes the target. SetUp leaves a definition that passes, so a test changes just the fields it
 * is about. The last tests cover how definitions are stored, renamed and named in the project's
 * list file.
 */
#include "platform/SafeSave.h"
#include "site/Assembly.h"
#include "tests/site/SiteFixture.h"

#include <sys/stat.h>

namespace velanu::test {
namespace {

namespace fs = std::filesystem;

class AssemblyTest : public SiteFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, and makeProjects next, because the paths below are built on
        // base and root.
        SiteFixture::SetUp();
        makeProjects({"Site"});
        parts = (base / "parts").string();
        for (const char* n : {"a00", "a01", "a02", "a03", "a04", "a05"})
            putFile(parts + "/" + n + ".cmp", partBytes(n));
        putFile(parts + "/h.htm", partBytes("header"));
        putFile(parts + "/t.htm", partBytes("tail"));
        def.Header = parts + "/h.htm";
        def.Directory = parts;
        def.From = "a01";
        def.To = "a03";
        def.Tail = parts + "/t.htm";
        def.Target = "Project_Root:\\sub\\page.htm";
        // The folder has to exist beforehand: a target in a folder that is not there is refused,
        // not created.
        fs::create_directories(root + "/sub");
        target = root + "/sub/page.htm";
    }

    // Takes the definition by value because FileChecks can change it, by swapping From and To or
    // resetting Target; the caller's copy stays as it was. When the checks fail nothing is
    // assembled and the result comes back empty, with done false.
    TAssemblyResult runWith(TMakeDefinition d)
    {
        if (!FileChecks(d)) return {};
        return FileAssemble(d, frame.project);
    }
    TAssemblyResult run() { return runWith(def); }

    std::vector<std::string> list(const char* section) { return frame.project.ReadFileList(section); }

    std::string parts, target;
    TMakeDefinition def;
};

TEST_F(AssemblyTest, JoinsHeaderBodiesOfTheRangeAndTailByteForByteAndKeepsTheOldTarget)
{
    putFile(target, "old target");
    putFile(root + "/sub/page.BAK", "older backup");

    TAssemblyResult r = run();

    ASSERT_TRUE(r.done);
    EXPECT_EQ(fileBytes(target), partBytes("header") + partBytes("a01") + partBytes("a02") +
                                     partBytes("a03") + partBytes("tail"));
    // The previous target becomes the backup and replaces the older one, so just one generation is
    // kept. The temporary page.$$$ must be gone as well.
    EXPECT_EQ(fileBytes(root + "/sub/page.BAK"), "old target");
    // Six bodies lie in the folder, but a00, a04 and a05 fall outside a01..a03. Both ends of the
    // range are included.
    EXPECT_EQ(r.bodies, 3);
    EXPECT_EQ(list("AllHTML"), std::vector<std::string>{"sub\\page.htm"});
    EXPECT_EQ(list("NewHTML"), std::vector<std::string>{"sub\\page.htm"});
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_FALSE(fs::exists(root + "/sub/page.$$$"));
}

TEST_F(AssemblyTest, EmptyHeaderOrTailIsLeftOut)
{
    def.Header.clear();
    ASSERT_TRUE(run().done);
    EXPECT_EQ(fileBytes(target), partBytes("a01") + partBytes("a02") + partBytes("a03") + partBytes("tail"));
    def.Header = parts + "/h.htm";
    def.Tail.clear();
    // This run finds the page written by the first one, so it also goes through the backup step,
    // and no second-level backup may be left behind.
    ASSERT_TRUE(run().done);
    EXPECT_EQ(fileBytes(target), partBytes("header") + partBytes("a01") + partBytes("a02") + partBytes("a03"));
    EXPECT_FALSE(fs::exists(root + "/sub/page.BAK.BAK"));
}

TEST_F(AssemblyTest, RangeTakesNamesInOrderWithoutRegardToCase)
{
    struct Case {
        std::vector<std::string> files;
        std::string from, to;
        std::vector<std::string> bodies;
    } cases[] = {
        // Plain character order: a10 sorts before a2.
        {{"a1.cmp", "a2.cmp", "a10.cmp"}, "a1", "a10", {"a1.cmp", "a10.cmp"}},
        // Names on disk in upper case are bodies of a lower-case range.
        {{"A01.CMP", "a02.cmp", "B01.cmp"}, "a01", "a02", {"A01.CMP", "a02.cmp"}},
        {{"x.cmp", "x.txt", "y.CmP"}, "A", "Z", {"x.cmp", "y.CmP"}},
        {{"a1.cmp", "a2.cmp"}, "b", "c", {}},
    };
    // The folder is emptied for each case, or files of the case before would join the range. The
    // third case, A to Z, is the one whose range would take in folder.cmp by name; it also drops
    // x.txt for its extension and accepts y.CmP.
    for (const auto& c : cases) {
        fs::path dir = base / "range";
        fs::remove_all(dir);
        fs::create_directories(dir / "folder.cmp");   // a folder is no body
        for (const auto& f : c.files) putFile((dir / f).string(), f);
        std::vector<std::string> expected;
        for (const auto& b : c.bodies) expected.push_back((dir / b).string());
        // The paths come back sorted and in their spelling on disk, so A01.CMP keeps its capitals
        // although it was matched as a01.
        EXPECT_EQ(BodyFiles(dir.string(), c.from, c.to, "cmp"), expected) << c.from << ".." << c.to;
    }
}

TEST_F(AssemblyTest, ChecksStopTheRunWithTheirMessages)
{
    struct Case {
        const char* what;
        std::function<void(TMakeDefinition&)> change;
        std::string message;
    } cases[] = {
        {"header", [&](TMakeDefinition& d) { d.Header = parts + "/nothere.htm"; },
         parts + "/nothere.htm does not exist."},
        {"folder", [&](TMakeDefinition& d) { d.Directory = parts + "/none"; }, parts + "/none does not exist."},
        {"single body", [&](TMakeDefinition& d) { d.From = d.To = "a09"; }, parts + "/a09 does not exist."},
        {"tail", [&](TMakeDefinition& d) { d.Tail = parts + "/t2.htm"; }, parts + "/t2.htm does nog exist."},
        {"target", [&](TMakeDefinition& d) { d.Target = "sub\\page.htm"; },
         "You need to use the Project_Root as root for your target HTML file."},
    };
    // A fresh copy per case leaves exactly one field wrong, so exactly one message is expected. A
    // missing body is an error here because From and To are the same name; a wider range without
    // bodies leads to a question instead.
    for (const auto& c : cases) {
        prompts.clear();
        TMakeDefinition d = def;
        c.change(d);
        EXPECT_FALSE(FileChecks(d)) << c.what;
        EXPECT_EQ(prompts.texts(), std::vector<std::string>{c.message}) << c.what;
    }
    TMakeDefinition d = def;
    d.Target = "PROJECT_ROOT:\\x.htm";
    EXPECT_TRUE(FileChecks(d)) << "the prefix in any case";
    // A wrong prefix does more than fail the check: the target is set back to the bare
    // Project_Root prefix, and the name x.htm is lost from the definition.
    d.Target = "project:\\x.htm";
    EXPECT_FALSE(FileChecks(d));
    EXPECT_EQ(d.Target, "Project_Root:\\");
}

TEST_F(AssemblyTest, ReversedRangeIsSwappedWhenTheUserAgrees)
{
    def.From = "a05";
    def.To = "a01";
    // Answers are queued before the call that asks. With No the check fails and From keeps a05, so
    // the definition is not swapped halfway.
    prompts.answer(mrNo);
    TMakeDefinition d = def;
    EXPECT_FALSE(FileChecks(d));
    EXPECT_EQ(d.From, "a05");

    prompts.answer(mrYes);
    ASSERT_TRUE(run().done);
    // The question about the swap is shown as an error type, and it is the last prompt of the run.
    // The swap happens in the copy run() makes, so def itself stays reversed.
    EXPECT_EQ(prompts.shown().back().type, mtError);
    std::string all = partBytes("header");
    for (const char* n : {"a01", "a02", "a03", "a04", "a05"}) all += partBytes(n);
    EXPECT_EQ(fileBytes(target), all + partBytes("tail"));
}

TEST_F(AssemblyTest, EmptyRangeGoesOnOnlyWhenTheUserAgrees)
{
    def.From = "b01";
    def.To = "b09";
    // Every body sorts below b01, so the user is asked. No stops the run before a target is
    // created; Yes gives header and tail alone, followed by a note.
    prompts.answer(mrNo);
    EXPECT_FALSE(run().done);
    EXPECT_FALSE(fs::exists(target));

    prompts.clear();
    prompts.answer(mrYes);
    ASSERT_TRUE(run().done);
    EXPECT_EQ(fileBytes(target), partBytes("header") + partBytes("tail"));
    EXPECT_EQ(prompts.texts(), (std::vector<std::string>{
                                   "There are no body files available in the requested range. Proceed anyway?",
                                   "There were no body files in the specified range"}));

    // Names above the range but none inside it: no question, only the note.
    prompts.clear();
    // a01 is a prefix of a011 and sorts before it, while a02 already sorts after a019. The range
    // is therefore empty although a02 to a05 lie above it, which is enough to skip the question.
    def.From = "a011";
    def.To = "a019";
    ASSERT_TRUE(run().done);
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{"There were no body files in the specified range"});
}

TEST_F(AssemblyTest, ReadOnlyTargetIsLeftAloneWithTwoWarnings)
{
    putFile(target, "kept");
    ::chmod(target.c_str(), 0444);
    // Root may write to a file of mode 0444, so under root the refusal has to come from looking at
    // the mode, not from a failed write. Two warnings follow in a fixed order: the first has the
    // bare file name, the second the full path.
    EXPECT_FALSE(run().done);
    EXPECT_EQ(fileBytes(target), "kept");
    EXPECT_FALSE(fs::exists(root + "/sub/page.BAK"));
    EXPECT_EQ(prompts.texts(), (std::vector<std::string>{"page.htm is read only.",
                                                         target + " is read-only. No backup can be made"}));
    EXPECT_TRUE(list("AllHTML").empty());
}

TEST_F(AssemblyTest, TargetThatIsOneOfItsPartsIsRefused)
{
    struct Case {
        const char* what;
        std::function<void(TMakeDefinition&)> change;
    } cases[] = {
        {"header", [&](TMakeDefinition& d) { d.Header = target; }},
        {"tail", [&](TMakeDefinition& d) { d.Tail = target; }},
        {"body", [&](TMakeDefinition& d) { d.Target = "Project_Root:\\parts\\a02.cmp"; }},
    };
    // Through the link, a02.cmp has a second path below the project root. The body case names the
    // target by that path while the range reaches it through the real folder, so comparing path
    // strings would not find that they are one file.
    fs::create_symlink(parts, root + "/parts");   // the body folder seen from the root
    for (const auto& c : cases) {
        putFile(target, "old");
        prompts.clear();
        TMakeDefinition d = def;
        c.change(d);
        // The header and tail cases leave Target alone and point a part at it; the body case moves
        // Target, so the file that must stay unchanged is the one behind the link.
        const std::string full = d.Target == def.Target ? target : root + "/parts/a02.cmp";
        const std::string before = fileBytes(full);
        EXPECT_FALSE(runWith(d).done) << c.what;
        EXPECT_EQ(fileBytes(full), before) << c.what;
        ASSERT_EQ(prompts.shown().size(), 1u) << c.what;
        EXPECT_NE(prompts.texts()[0].find("is one of its own parts"), std::string::npos);
    }
    EXPECT_TRUE(list("AllHTML").empty());
}

TEST_F(AssemblyTest, TargetMustNameAFileInAnExistingFolderBelowTheRoot)
{
    putFile((base / "outside.htm").string(), "outside");
    struct Case {
        std::string target, message;
    } cases[] = {
        {"Project_Root:\\", "Project_Root:\\ names no file below the Project Root Directory. "
                            "Look into the target HTML filename."},
        {"Project_Root:\\..\\outside.htm", "Project_Root:\\..\\outside.htm names no file below the "
                                           "Project Root Directory. Look into the target HTML filename."},
        {"Project_Root:\\sub\\", "Project_Root:\\sub\\ names no file below the Project Root Directory. "
                                 "Look into the target HTML filename."},
        {"Project_Root:\\nofolder\\x.htm", "There is no " + root + "/nofolder/. Look into the target HTML filename."},
        {"Project_Root:\\sub", root + "/sub is not a file. Look into the target HTML filename."},
    };
    // The cases are a bare prefix, a path climbing out of the root, a trailing separator, a
    // missing folder and a folder given as the file. Each must end in a single message, with
    // nothing outside the root or in the lists touched.
    for (const auto& c : cases) {
        prompts.clear();
        TMakeDefinition d = def;
        d.Target = c.target;
        EXPECT_FALSE(runWith(d).done) << c.target;
        EXPECT_EQ(prompts.texts(), std::vector<std::string>{c.message});
    }
    EXPECT_EQ(fileBytes((base / "outside.htm").string()), "outside");
    EXPECT_TRUE(fs::is_directory(root + "/sub"));
    EXPECT_TRUE(list("AllHTML").empty());

    // Forward slashes typed by the user are stored with backslashes.
    TMakeDefinition d = def;
    d.Target = "Project_Root:\\sub/page.htm";
    ASSERT_TRUE(runWith(d).done);
    EXPECT_EQ(list("NewHTML"), std::vector<std::string>{"sub\\page.htm"});
}

// Tests run as root, so a failing disk is simulated.
struct FailingWrites : FileOps {
    // Selects the call that fails, "write" or "rename"; with any other value both go through to
    // the real operations.
    std::string failOp;
    ssize_t write(int fd, const void* b, size_t n) override
    {
        // Fails as the system call does, with -1 and errno set, so the caller's ordinary error
        // path is taken.
        if (failOp == "write") { errno = ENOSPC; return -1; }
        return FileOps::write(fd, b, n);
    }
    int rename(const char* a, const char* b) override
    {
        // The final rename; moving an older backup aside goes through.
        if (failOp == "rename" && std::string_view(a).ends_with(".$$$")) { errno = EIO; return -1; }
        return FileOps::rename(a, b);
    }
};

TEST_F(AssemblyTest, FailedWriteKeepsTheOldTargetItsBackupAndTheLists)
{
    for (const char* op : {"write", "rename"}) {
        putFile(target, "old target");
        putFile(root + "/sub/page.BAK", "older backup");
        prompts.clear();
        FailingWrites ops;
        ops.failOp = op;
        TAssemblyResult r;
        {
            // The block ends the simulated failure before the results are read, and ops is
            // declared outside it so that it outlives the scope. FileAssemble is called directly,
            // since def already passes the checks.
            FileOpsScope failing(ops);
            TMakeDefinition d = def;
            r = FileAssemble(d, frame.project);
        }
        EXPECT_FALSE(r.done) << op;
        EXPECT_EQ(fileBytes(target), "old target") << op;
        // In the rename case the older backup may already have been moved aside when putting
        // page.$$$ in place fails, so it has to be back under its own name with its old bytes.
        EXPECT_EQ(fileBytes(root + "/sub/page.BAK"), "older backup") << op;
        ASSERT_EQ(prompts.shown().size(), 1u) << op;
        EXPECT_EQ(prompts.shown()[0].type, mtError);
        EXPECT_NE(prompts.texts()[0].find(target + " was left as it was."), std::string::npos);
        EXPECT_TRUE(list("AllHTML").empty()) << op;
        EXPECT_FALSE(fs::exists(root + "/sub/page.$$$")) << op;
    }
}

// --- definitions -------------------------------------------------------------

TEST_F(AssemblyTest, DefinitionsAreStoredInTheListFileInTheirKeyOrder)
{
    TDefinitionStore store(listFile());
    // Puts a page into the same list file first, to show below that saving definitions leaves the
    // other sections alone.
    frame.project.AddToFileLists("index.htm");
    ASSERT_TRUE(store.SaveDefinitions({"Main", "News"}));
    ASSERT_TRUE(store.Write("Main", def));
    EXPECT_EQ(store.Names(), (std::vector<std::string>{"Main", "News"}));
    EXPECT_EQ(store.Read("Main"), def);

    const std::string text = fileBytes(listFile());
    size_t at = text.find("[Main]");
    ASSERT_NE(at, std::string::npos);
    size_t last = at;
    for (const char* key : {"Header=", "Directory=", "From=", "Extension=", "To=", "Tail=", "Target="}) {
        // Each search starts at [Main], and the position found must lie beyond that of the key
        // before, which fixes the order within the section.
        size_t k = text.find(key, at);
        EXPECT_GT(k, last) << key;
        last = k;
    }
    // The names are stored as keys with nothing after the equals sign, in the order given to
    // SaveDefinitions; the values of each definition stand in a section of its own.
    EXPECT_NE(text.find("[Definitions]\r\nMain=\r\nNews=\r\n"), std::string::npos) << text;
    EXPECT_EQ(frame.project.ReadFileList("AllHTML"), std::vector<std::string>{"index.htm"});

    // A section without keys shows the defaults.
    TMakeDefinition d = store.Read("News");
    EXPECT_EQ(d.Header, "None");
    EXPECT_EQ(d.Directory, "None");
    EXPECT_EQ(d.Extension, "cmp");
    EXPECT_EQ(d.Target, "Project_Root:\\");
}

TEST_F(AssemblyTest, RenameMovesTheStoredValuesToTheNewName)
{
    TDefinitionStore store(listFile());
    store.SaveDefinitions({"Old"});
    store.Write("Old", def);
    // Moves the section with its values. The test saves the list of names in a separate call and
    // then expects no [Old] section to remain.
    ASSERT_TRUE(store.Rename("Old", "New"));
    ASSERT_TRUE(store.SaveDefinitions({"New"}));
    EXPECT_EQ(store.Names(), std::vector<std::string>{"New"});
    EXPECT_EQ(store.Read("New"), def);
    EXPECT_EQ(fileBytes(listFile()).find("[Old]"), std::string::npos);
}

TEST_F(AssemblyTest, DefinitionNamesThatWouldMixWithOtherSectionsAreRefused)
{
    const std::vector<std::string> existing{"Main"};
    // An empty answer means the name is fine. A name serves both as a section heading and as a key
    // before an equals sign, so brackets and "=" cannot be part of it. The file's own section
    // names and existing definitions are refused in any case, as with newhtml and main, but only
    // as whole names: "Main 2" passes beside Main.
    for (const char* bad : {"", "AllHTML", "newhtml", "DEFINITIONS", "main", "a=b", "[x]", " lead"})
        EXPECT_FALSE(DefinitionNameProblem(bad, existing).empty()) << bad;
    for (const char* good : {"News pages", "Main 2", "index"})
        EXPECT_TRUE(DefinitionNameProblem(good, existing).empty()) << good;
}

} // namespace
} // namespace velanu::test
