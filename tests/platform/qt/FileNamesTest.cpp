// File names carried as bytes through widgets and drop addresses.
#include "platform/qt/FileNames.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QUrl>

#include <gtest/gtest.h>

using namespace velanu;

namespace {

TEST(FileNamesTest, NamesAreShownAsUtf8WhenTheyAreAndAsWindows1252Otherwise)
{
    struct Case {
        std::string bytes;
        QString shown;
    };
    const Case cases[] = {
        {"index.htm", "index.htm"},
        {"caf\xC3\xA9.htm", QString::fromUtf8("caf\xC3\xA9.htm")},    // UTF-8 é
        {"caf\xE9.htm", QString::fromUtf8("caf\xC3\xA9.htm")},        // Latin-1 é
        {"\x80 \x9D.htm", QString::fromUtf8("\xE2\x82\xAC \xC2\x9D.htm")},   // € and an unassigned byte
        {"\xC3.htm", QString::fromUtf8("\xC3\x83.htm")},               // a cut UTF-8 sequence
        {"\xC0\xAF.htm", QString::fromUtf8("\xC3\x80\xC2\xAF.htm")},   // an overlong "/"
        {"\xED\xA0\x80.htm", QString::fromUtf8("\xC3\xAD\xC2\xA0\xE2\x82\xAC.htm")},   // a surrogate
    };
    for (const Case& c : cases) EXPECT_EQ(ShownName(c.bytes), c.shown) << c.bytes;
}

TEST(FileNamesTest, ListEntriesGiveBackExactlyTheBytesTheyWereGiven)
{
    QListWidget list;
    QComboBox box;
    std::string all;
    for (int b = 1; b < 256; ++b)
        if (b != '/') all += char(b);
    const std::vector<std::string> names = {"caf\xE9.htm", "caf\xC3\xA9.htm", "Index.htm",
                                            "index.htm", all};
    for (const auto& n : names) {
        AddName(&list, n);
        AddName(&box, n);
    }
    InsertName(&list, 0, "first \xFF.htm");
    ASSERT_EQ(list.count(), int(names.size()) + 1);
    EXPECT_EQ(NameOf(list.item(0)), "first \xFF.htm");
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(NameOf(list.item(int(i) + 1)), names[i]);
        EXPECT_EQ(NameAt(&box, int(i)), names[i]);
        EXPECT_EQ(FindName(&list, names[i]), int(i) + 1);
    }
    EXPECT_EQ(FindName(&list, "INDEX.HTM"), -1);
    // Entries made elsewhere from plain text give that text.
    box.addItem("all files");
    EXPECT_EQ(NameAt(&box, box.count() - 1), "all files");
}

TEST(FileNamesTest, EditsGiveBackTheirNameAndTakeTypedTextAsTheSameKindOfName)
{
    struct Case {
        std::string bytes;     // what the edit was given
        QString typed;         // the text then put in it; null: left alone
        std::string result;
    };
    const Case cases[] = {
        {"Project_Root:\\caf\xE9.htm", {}, "Project_Root:\\caf\xE9.htm"},
        {"caf\xC3\xA9.htm", {}, "caf\xC3\xA9.htm"},
        {"\x80\x81\x9D\xFF", {}, "\x80\x81\x9D\xFF"},
        // Changed: a Windows-1252 name stays one while the text allows.
        {"caf\xE9.htm", QString::fromUtf8("caf\xC3\xA9.html"), "caf\xE9.html"},
        {"caf\xE9.htm", QString::fromUtf8("\xE2\x82\xAC.htm"), "\x80.htm"},
        {"caf\xE9.htm", QString::fromUtf8("\xCE\xB1.htm"), "\xCE\xB1.htm"},   // no alpha in it: UTF-8
        {"caf\xC3\xA9.htm", QString::fromUtf8("caf\xC3\xA9.html"), "caf\xC3\xA9.html"},
        {"", QString::fromUtf8("\xC3\xA9"), "\xC3\xA9"},
    };
    for (const Case& c : cases) {
        QLineEdit edit;
        SetNameText(&edit, c.bytes);
        EXPECT_EQ(edit.text(), ShownName(c.bytes));
        if (!c.typed.isNull()) edit.setText(c.typed);
        EXPECT_EQ(NameText(&edit), c.result) << c.bytes;
    }
    // An edit never given a name holds typed text.
    QLineEdit plain;
    plain.setText(QString::fromUtf8("\xC3\xA9"));
    EXPECT_EQ(NameText(&plain), "\xC3\xA9");

    QComboBox box;
    AddName(&box, "one");
    SetNameAt(&box, 0, "caf\xE9");
    EXPECT_EQ(NameAt(&box, 0), "caf\xE9");
    EXPECT_EQ(box.itemText(0), ShownName("caf\xE9"));
}

TEST(FileNamesTest, DroppedAddressesGiveTheNameOnDisk)
{
    struct Case {
        const char* address;
        std::string path;
    };
    const Case cases[] = {
        {"file:///site/caf%E9.htm", "/site/caf\xE9.htm"},
        {"file:///site/caf%C3%A9.htm", "/site/caf\xC3\xA9.htm"},
        {"file:///site/my%20page.htm", "/site/my page.htm"},
        {"file:///site/a%25b%23c.htm", "/site/a%b#c.htm"},
        {"http://example.org/a.htm", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LocalFileBytes(QUrl::fromEncoded(c.address)), c.path) << c.address;
    // An address made from a name Qt can hold as text.
    EXPECT_EQ(LocalFileBytes(QUrl::fromLocalFile(QString::fromUtf8("/site/\xC3\xA9 t.htm"))),
              "/site/\xC3\xA9 t.htm");
}

} // namespace
