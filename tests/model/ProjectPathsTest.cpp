/*
 * Checks how project paths become root-relative names, document links and site addresses, and how
 * links become files again. The free functions are run over tables of input and expected result.
 * The PathsTest cases work on a TRootDir rooted at /web, with a scripted prompter in place of
 * message boxes. A refused path shows in three ways: the return value, the name left as it was,
 * and the one message recorded.
 */
#include "model/Prodata.h"
#include "platform/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace velanu;

namespace {

class PathsTest : public ::testing::Test {
protected:
    PathsTest() { project.SetRootDir("/web"); }
    ScriptedPrompter prompts;
    // The scope holds on to the prompter, so prompts must be declared first: members are destroyed
    // in reverse order and the scope ends before the prompter does.
    PrompterScope scope{prompts};
    TRootDir project;
};

} // namespace

TEST(ProjectPaths, RelativePathClimbsOneFolderPerStep)
{
    struct Case { const char* from; const char* to; const char* link; };
    // The link climbs once for each document folder below the common part, then goes down to the
    // target. For a\b\c\d.htm and a\b\e.gif the common part is a\b\, one folder (c) is left, and
    // the link is ..\e.gif. Equal folder names at the same depth do not count once an earlier
    // folder differs, as x\y and z\y show.
    const Case cases[] = {
        {"index.htm", "images\\a.gif", "images\\a.gif"},
        {"news\\index.htm", "images\\a.gif", "..\\images\\a.gif"},
        {"news\\old\\index.htm", "images\\a.gif", "..\\..\\images\\a.gif"},
        {"news\\index.htm", "news\\pics\\a.gif", "pics\\a.gif"},
        {"x\\y\\doc.htm", "z\\y\\img.gif", "..\\..\\z\\y\\img.gif"},   // nothing in common
        {"news\\index.htm", "news\\a.gif", "a.gif"},
        {"newsletter\\index.htm", "news\\a.gif", "..\\news\\a.gif"},     // common part ends at a folder
        {"a\\b\\c\\d.htm", "a\\b\\e.gif", "..\\e.gif"},
        {"News\\index.htm", "news\\a.gif", "..\\news\\a.gif"},           // folders differ in case
    };
    for (const Case& c : cases) EXPECT_EQ(RelativePath(c.from, c.to), c.link) << c.from << " -> " << c.to;
}

TEST(ProjectPaths, ExpandRelativePathReadsBothForms)
{
    struct Case { const char* link; const char* document; const char* file; };
    // In the dotted form n dots climb n-1 folders: "..../img/a.gif" from /web/a/b/c leaves c, b
    // and a and gives /web/img/a.gif. A leading slash does not mean the root; "/a.gif" is still
    // taken from the document's folder.
    const Case cases[] = {
        {"../a.gif", "/web/news/index.htm", "/web/a.gif"},
        {"a.gif", "/web/news/index.htm", "/web/news/a.gif"},
        {"./a.gif", "/web/news/index.htm", "/web/news/a.gif"},
        {"../../a.gif", "/web/news/old/index.htm", "/web/a.gif"},
        {".../a.gif", "/web/news/old/index.htm", "/web/a.gif"},       // the older dotted form
        {"..../img/a.gif", "/web/a/b/c/index.htm", "/web/img/a.gif"},
        {"pics/../a.gif", "/web/news/index.htm", "/web/news/a.gif"},
        {"/a.gif", "/web/news/index.htm", "/web/news/a.gif"},
        {"..\\a.gif", "/web/news/index.htm", "/web/a.gif"},
        {"sub/file.name.htm", "/web/index.htm", "/web/sub/file.name.htm"},
        {"../../../../a.gif", "/web/index.htm", "/a.gif"},            // never above "/"
    };
    for (const Case& c : cases) {
        std::string file;
        ExpandRelativePath(c.link, c.document, file);
        EXPECT_EQ(file, c.file) << c.link;
    }
    // What RelativePath makes, ExpandRelativePath takes back.
    std::string file;
    // The link comes out as ..\..\images\a.gif, is turned to forward slashes, and climbs from
    // /web/news/old to /web before going down into images.
    ExpandRelativePath(BackslashToSlash(RelativePath("news\\old\\index.htm", "images\\a.gif")),
                       "/web/news/old/index.htm", file);
    EXPECT_EQ(file, "/web/images/a.gif");
}

TEST_F(PathsTest, ProjectMembershipIsTheRootAndASlash)
{
    struct Case { const char* path; bool member; const char* relative; };
    // Membership is decided on the tidied path, so /web/../etc/passwd is outside although its text
    // starts with the root, and /web//news/./a.htm is inside as news\a.htm.
    const Case cases[] = {
        {"/web/a.htm", true, "a.htm"},
        {"/web/news/Index.htm", true, "news\\Index.htm"},    // case kept
        {"/web//news/./a.htm", true, "news\\a.htm"},
        {"/website/a.htm", false, nullptr},                  // a sibling that starts with the root's name
        {"/Web/a.htm", false, nullptr},                      // another folder on Linux
        {"/web", false, nullptr},
        {"/web/../etc/passwd", false, nullptr},
        {"/other/web/a.htm", false, nullptr},
    };
    for (const Case& c : cases) {
        // The prompter keeps its messages from case to case, so it is emptied before each one;
        // otherwise the exact comparison below would see earlier errors.
        prompts.clear();
        EXPECT_EQ(project.PosInRoot(c.path), c.member ? 1 : 0) << c.path;
        // MakeRootRelative rewrites its argument, and only on success, so it gets a copy and the
        // case's path stays available for comparison.
        std::string name = c.path;
        EXPECT_EQ(project.MakeRootRelative(name), c.member) << c.path;
        if (c.member) {
            EXPECT_EQ(name, c.relative);
            EXPECT_TRUE(prompts.shown().empty());
            EXPECT_EQ(project.RootRelativeToFile(name).substr(0, 5), "/web/");
        } else {
            EXPECT_EQ(name, c.path);
            // A fatal check, because the next line indexes the first message.
            ASSERT_EQ(prompts.texts(), std::vector<std::string>{"Not in the Project Root Directory!"});
            EXPECT_EQ(prompts.shown()[0].type, mtError);
        }
    }
    EXPECT_EQ(project.RootRelativeToFile("news\\Index.htm"), "/web/news/Index.htm");

    // The root itself lies under the root, but is no file of it.
    EXPECT_EQ(project.PosInRoot("/web/"), 1);
    std::string root = "/web/";
    // Nothing is left after the root is taken off, so there is no name to store even though
    // PosInRoot says 1.
    EXPECT_FALSE(project.MakeRootRelative(root));
}

TEST_F(PathsTest, NamesTheListsCannotHoldAreRefused)
{
    // Each name lies under /web and is refused for its spelling alone. Stored names use the
    // backslash between folders, so a real backslash in a file name could not be told from a
    // separator.
    const char* names[] = {"/web/back\\slash.htm", "/web/a=b.htm", "/web/ lead.htm",
                           "/web/;comment.htm", "/web/line\nbreak.htm"};
    for (const char* n : names) {
        prompts.clear();
        std::string name = n;
        EXPECT_FALSE(project.MakeRootRelative(name)) << n;
        EXPECT_EQ(name, n);
        ASSERT_EQ(prompts.shown().size(), 1u) << n;
        EXPECT_EQ(prompts.shown()[0].type, mtError);
        EXPECT_NE(prompts.shown()[0].text.find("can not be kept in the project's file lists"),
                  std::string::npos);
    }
    // The list is emptied at the head of the loop, not its end, so the message for the last name,
    // the one with the line break, is still here.
    EXPECT_NE(prompts.shown().back().text.find("line break"), std::string::npos);
    prompts.clear();
    std::string name = "/web/back\\slash.htm";
    project.MakeRootRelative(name);
    EXPECT_EQ(prompts.texts()[0],
              "\"/web/back\\slash.htm\" can not be kept in the project's file lists: "
              "it holds a backslash.");
}

TEST_F(PathsTest, RootsAtTheEdges)
{
    // Trailing slashes fold into one.
    project.SetRootDir("/web//");
    EXPECT_EQ(project.RootDir, "/web/");
    // The file-system root is a root like any other.
    project.SetRootDir("/");
    EXPECT_EQ(project.RootDir, "/");
    std::string name = "/a.htm";
    EXPECT_TRUE(project.MakeRootRelative(name));
    EXPECT_EQ(name, "a.htm");
    // No root: nothing belongs to the project.
    project.SetRootDir("");
    // An empty root must not gain a slash: it would become "/" and take in every absolute path, as
    // the case above does on purpose.
    EXPECT_EQ(project.RootDir, "");
    EXPECT_EQ(project.PosInRoot("/a.htm"), 0);
    EXPECT_EQ(project.FileToURL("/a.htm"), "/a.htm");
}

TEST_F(PathsTest, AddressesOnTheSite)
{
    struct Case { const char* www; const char* base; };
    const Case cases[] = {{"", "/"}, {"http://example.org", "http://example.org/"},
                          {"http://example.org/", "http://example.org/"},
                          {"http://example.org/~ann", "http://example.org/~ann/"}};
    for (const Case& c : cases) {
        project.WWW = c.www;
        EXPECT_EQ(project.GetWWWBase(), c.base) << c.www;
    }
    project.WWW = "http://example.org/";
    EXPECT_EQ(project.FileToURL("/web/news/index.htm"), "http://example.org/news/index.htm");
    // A file outside the root has no address on the site, so its path comes back unchanged.
    EXPECT_EQ(project.FileToURL("/website/index.htm"), "/website/index.htm");

    std::string longPath;
    // Forty pieces of five characters make 200, each with one backslash to convert.
    for (int i = 0; i < 40; ++i) longPath += "\\abcd";
    ASSERT_EQ(longPath.size(), 200u);
    const std::string converted = BackslashToSlash(longPath);
    EXPECT_EQ(converted.find('\\'), std::string::npos);
    EXPECT_EQ(std::count(converted.begin(), converted.end(), '/'), 40);
}

TEST_F(PathsTest, ImageLinks)
{
    struct Case {
        const char* image; const char* document; const char* www;
        bool ok; const char* link; const char* message; TMsgDlgType type;
    };
    const Case cases[] = {
        {"/web/images/a.gif", "/web/index.htm", "", true, "images/a.gif", nullptr, mtCustom},
        {"/web/images/a.gif", "/web/news/old/index.htm", "http://example.org", true,
         "../../images/a.gif", nullptr, mtCustom},
        {"/web/images/a.gif", "/web/news/index.htm", "", true, "../images/a.gif", nullptr, mtCustom},
        {"/web/images/a b.gif", "", "", false, "file:///web/images/a%20b.gif",
         "The file has not been saved yet. The relative path can not be determined.", mtInformation},
        {"/web/images/a.gif", "/website/index.htm", "", false, "file:///web/images/a.gif",
         "Hey, this is not a real project file!\nRoot  : /web/\nImage : /website/index.htm", mtError},
        {"/pics/#1.gif", "/web/index.htm", "", false, "file:///pics/%231.gif",
         "Imagefile is not in the root", mtInformation},
    };
    for (const Case& c : cases) {
        prompts.clear();
        project.WWW = c.www;
        // A starting value that no case expects, so a link left untouched would show.
        std::string link = "old";
        EXPECT_EQ(project.GetImageLink(c.image, c.document, link), c.ok) << c.image;
        EXPECT_EQ(link, c.link);
        if (c.message) {
            ASSERT_EQ(prompts.shown().size(), 1u);
            EXPECT_EQ(prompts.shown()[0].text, c.message);
            EXPECT_EQ(prompts.shown()[0].type, c.type);
        } else {
            EXPECT_TRUE(prompts.shown().empty()) << c.document;
        }
    }
    // Escaping works on bytes: each é is two bytes in UTF-8 and becomes %C3%A9, the blank becomes
    // %20 and the percent sign %25, while slashes stay.
    EXPECT_EQ(LocalFileUrl("/home/ann/\xC3\xA9t\xC3\xA9 100%.htm"),
              "file:///home/ann/%C3%A9t%C3%A9%20100%25.htm");
}
