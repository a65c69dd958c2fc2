/*
 * Checks how a page reaches the browsers. Its name is first turned into an address; each enabled
 * browser is then asked over DDE, and its program is started when no server answers. A fake
 * conversation logs every step, so the tests can compare the exact order of calls, while recording
 * programs show what was started and with which arguments.
 */
#include "platform/qt/DdeClientConv.h"
#include "shell/BrowserPreview.h"
#include "tests/support/RecordingProgram.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace velanu::test {
namespace {

// Encoding works on single bytes: a space becomes %20, the byte E9 becomes %E9, and the two bytes
// C3 A9 become %C3%A9. A semicolon stays as it is. A relative name is put after the current
// folder, which the expected value holds unencoded, so the test needs a folder name without
// characters to encode. In http addresses backslashes turn into slashes, while ? and # keep their
// meaning.
TEST(PreviewAddressTest, LocalNamesBecomeEncodedFileAddressesAndHttpStaysAsWritten)
{
    const std::string cwd = QDir::currentPath().toStdString();
    const std::pair<std::string, std::string> cases[] = {
        {"/site/index.htm", "file:///site/index.htm"},
        {"/my site/a#b.htm", "file:///my%20site/a%23b.htm"},
        {"/site/\"q\";x.htm", "file:///site/%22q%22;x.htm"},
        // A backslash is part of a Linux file name.
        {"/site/a\\b.htm", "file:///site/a%5Cb.htm"},
        // Bytes that are not UTF-8 keep their value.
        {"/site/caf\xe9.htm", "file:///site/caf%E9.htm"},
        {"/site/caf\xc3\xa9.htm", "file:///site/caf%C3%A9.htm"},
        {"index.htm", "file://" + cwd + "/index.htm"},
        {"http://host\\dir\\a.htm", "http://host/dir/a.htm"},
        {"http://host/a.htm?x=1#top", "http://host/a.htm?x=1#top"},
        {"", ""},
    };
    for (const auto& [name, address] : cases) EXPECT_EQ(PreviewAddress(name), address) << name;
    // Only the exact lower-case prefix makes an address.
    EXPECT_EQ(PreviewAddress("HTTP://host").rfind("file:///", 0), 0u);
}

// Answers the services it is told to and records every step.
class FakeDde : public TDdeClientConv {
public:
    // Services for which OpenLink succeeds. The answer below is returned for every request,
    // whatever the item.
    std::vector<std::string> answering;
    std::string answer;
    std::vector<std::string> log;

    void SetLink(const std::string& service, const std::string& topic) override
    {
        service_ = service;
        log.push_back("link " + service + " " + topic);
    }
    // Judged by the service of the latest SetLink, so the link has to be set before it is opened.
    bool OpenLink() override
    {
        const bool up = std::find(answering.begin(), answering.end(), service_) != answering.end();
        log.push_back(up ? "open" : "no server");
        return up;
    }
    std::string RequestData(const std::string& item) override
    {
        log.push_back("request " + item);
        return answer;
    }
    void CloseLink() override { log.push_back("close"); }

private:
    std::string service_;
};

// With the default None there is no program to start, which leaves DDE as the only way to reach a
// browser.
TBrowserSettings allBrowsers(const std::string& program = "None")
{
    TBrowserSettings b;
    b.RunNetscape = b.RunMosaic = b.RunExplorer = true;
    b.NetscapePath = b.MosaicPath = b.ExplorerPath = program;
    return b;
}

// Netscape gets the bare address and then a second conversation to activate it. The other two get
// the address in quotes and a single conversation. Each conversation is closed before the next
// link is set.
TEST(BrowserPreviewTest, AnsweringBrowsersGetTheirRequestsInOrder)
{
    FakeDde dde;
    dde.answering = {"Netscape", "Mosaic", "Iexplore"};
    dde.answer = "131077";   // 0x20005
    TBrowserPreview preview(dde);
    std::vector<uint16_t> focused;
    preview.OnFocusWindow = [&](TBrowserPreview&, uint16_t w) { focused.push_back(w); };
    preview.Test(allBrowsers(), "/site/index.htm");
    const std::string a = "file:///site/index.htm";
    EXPECT_EQ(dde.log, (std::vector<std::string>{
                           "link Netscape WWW_OpenURL", "open", "request " + a + ",,0xFFFFFFFF,0x0,,,",
                           "close", "link Netscape WWW_Activate", "open", "request 0xFFFFFFFF,0x0",
                           "close", "link Mosaic WWW_OpenURL", "open",
                           "request \"" + a + "\",,0xFFFFFFFF,0x4,,,", "close",
                           "link Iexplore WWW_OpenURL", "open",
                           "request \"" + a + "\",,0xFFFFFFFF,0x4,,,", "close"}));
    // 131077 is 2 * 65536 + 5, and its low 16 bits give window 5. Four requests receive this
    // answer, yet one window is brought forward.
    EXPECT_EQ(focused, std::vector<uint16_t>{5});

    // An answer that is no number brings no window forward; Activate follows.
    dde.log.clear();
    dde.answer = "window";
    dde.answering = {"Netscape"};
    focused.clear();
    TBrowserSettings netscape;
    netscape.RunNetscape = true;
    preview.Test(netscape, "/site/index.htm");
    EXPECT_TRUE(focused.empty());
    // Two conversations of four steps each (link, open, request, close), so entry 4 begins the
    // second.
    EXPECT_EQ(dde.log.size(), 8u);
    EXPECT_EQ(dde.log[4], "link Netscape WWW_Activate");
}

class BrowserStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        folder_ = dir_.path().toStdString();
    }
    QTemporaryDir dir_;
    std::string folder_;
};

TEST_F(BrowserStartTest, WithoutAServerEachEnabledProgramGetsTheAddressAlone)
{
    RecordingProgram netscape(folder_, "netscape"), mosaic(folder_, "mosaic"),
        explorer(folder_, "explorer");
    FakeDde dde;   // nobody answers
    // Mosaic has a path but no Run flag, so it is neither asked over DDE nor started.
    TBrowserSettings b;
    b.RunNetscape = b.RunExplorer = true;
    b.NetscapePath = netscape.path();
    b.MosaicPath = mosaic.path();
    b.ExplorerPath = explorer.path();
    // Quotes, spaces, a semicolon and $(x) would each change the command if a shell read it.
    const std::string file = folder_ + "/my \"site\"; rm -rf $(x).htm";
    TBrowserPreview(dde).Test(b, file);

    std::vector<std::string> args;
    ASSERT_TRUE(netscape.wait(args));
    EXPECT_EQ(args, std::vector<std::string>{PreviewAddress(file)});
    ASSERT_TRUE(explorer.wait(args));
    EXPECT_EQ(args, std::vector<std::string>{PreviewAddress(file)});
    // The semicolon is not encoded, so it reaches the program as a plain character within the one
    // argument.
    EXPECT_NE(args.front().find(";"), std::string::npos);
    EXPECT_FALSE(mosaic.ran());
    // Netscape was asked over DDE first; the Activate step needs an answer.
    EXPECT_EQ(dde.log, (std::vector<std::string>{"link Netscape WWW_OpenURL", "no server",
                                                 "link Iexplore WWW_OpenURL", "no server"}));
}

TEST_F(BrowserStartTest, NoProgramNamedStartsNothingEvenWhenAProgramOfThatNameExists)
{
    // A real program called None, first on the PATH, would be found if the word were taken for a
    // command.
    RecordingProgram none(folder_, "None");
    const char* oldPath = std::getenv("PATH");
    const std::string saved = oldPath ? oldPath : "";
    setenv("PATH", (folder_ + ":" + saved).c_str(), 1);
    FakeDde dde;
    TBrowserSettings b = allBrowsers("None");
    // Mosaic covers the empty path, the other two the word None.
    b.MosaicPath = "";
    TBrowserPreview(dde).Test(b, "/site/index.htm");
    // Time enough for a program started by mistake to write its record.
    std::vector<std::string> args;
    EXPECT_FALSE(none.wait(args, 300));
    // PATH belongs to the whole process, so it is put back for later tests. The check above is an
    // EXPECT, which lets this line run even when it fails.
    setenv("PATH", saved.c_str(), 1);

    // Nor does an empty name or no enabled browser try anything.
    dde.log.clear();
    TBrowserPreview(dde).Test(b, "");
    TBrowserPreview(dde).Test(TBrowserSettings{}, "/site/index.htm");
    EXPECT_TRUE(dde.log.empty());
}

} // namespace
} // namespace velanu::test
