// The table assistant's grid, its HTML lines and its files.
#include "tags/Table.h"
#include "tests/support/TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace velanu {
namespace {

using ::testing::ElementsAre;
namespace fs = std::filesystem;

// A row of three unmerged cells, as written for a grid three columns wide.
const std::string kRow3 = "<TR><TD>Cell</TD><TD>Cell</TD><TD>Cell</TD></TR>";

TEST(TableLines, StartValues)
{
    // Default fields give a centred table with border and width. The CENTER tags share the lines
    // of the TABLE tags and add none of their own.
    EXPECT_THAT(BuildTableLines({}, TTableGrid(3, 3), false),
                ElementsAre("<CENTER><TABLE BORDER=1 WIDTH=90%>", kRow3, kRow3, kRow3,
                            "</TABLE></CENTER>"));
}

TEST(TableLines, Options)
{
    const TTableGrid grid(1, 2);
    const std::string row = "<TR><TD>Cell</TD><TD>Cell</TD></TR>";
    TTableFields plain;
    plain.Placement = tpPlain;
    plain.BorderOn = false;
    plain.WidthOn = false;
    plain.CaptionOn = true;
    // With every option off the tag has no attributes. The caption comes before the first row and
    // has no ALIGN unless it is set to the bottom.
    EXPECT_THAT(BuildTableLines(plain, grid, false),
                ElementsAre("<TABLE>", "<CAPTION>This is your caption</CAPTION>", row, "</TABLE>"));

    TTableFields all;
    all.Placement = tpAligned;
    all.AlignRight = true;
    all.CaptionOn = true;
    all.CaptionBottom = true;
    all.BorderSize = 9;
    // The width is kept as two digits placed side by side: 5 and 5 give 55%, not 10%.
    all.Width1 = 5;
    all.Width2 = 5;
    all.CellPaddingOn = true;
    // The last argument asks for the preview, which puts a title line in front. The aligned
    // placement writes ALIGN and drops the CENTER tags.
    EXPECT_THAT(BuildTableLines(all, grid, true),
                ElementsAre("<TITLE>Preview of your new table</TITLE>",
                            "<TABLE BORDER=9 WIDTH=55% CELLPADDING=10 ALIGN=RIGHT>",
                            "<CAPTION ALIGN=BOTTOM>This is your caption</CAPTION>", row,
                            "</TABLE>"));
    all.AlignRight = false;
    EXPECT_EQ(BuildTableLines(all, grid, false)[0],
              "<TABLE BORDER=9 WIDTH=55% CELLPADDING=10 ALIGN=LEFT>");
}

TEST(TableGrid, MergesGiveSpansAndRemoveEqualRows)
{
    struct Case {
        const char* what;
        int rows, columns;
        // Corners are given as left, top, right, bottom, counted from 0: {0, 0, 2, 0} is the whole
        // first row of three columns. They may come in reverse order, as from a drag upwards.
        std::vector<TGridRect> merges;
        int removed;   // rows removed by the last merge
        std::vector<std::string> lines;
    };
    // Merging two full rows makes them equal, so one is removed and no ROWSPAN is written. Merging
    // only part of them keeps both, and the cell gets its ROWSPAN while the row below lists fewer
    // cells.
    const std::vector<Case> cases = {
        {"whole first row", 3, 3, {{0, 0, 2, 0}}, 0,
         {"<TR><TD COLSPAN=3>Cell</TD></TR>", kRow3, kRow3}},
        {"top two of the first column", 3, 3, {{0, 0, 0, 1}}, 0,
         {"<TR><TD ROWSPAN=2>Cell</TD><TD>Cell</TD><TD>Cell</TD></TR>",
          "<TR><TD>Cell</TD><TD>Cell</TD></TR>", kRow3}},
        {"first two rows", 3, 3, {{0, 0, 2, 1}}, 1, {"<TR><TD COLSPAN=3>Cell</TD></TR>", kRow3}},
        {"whole table, dragged from the bottom right", 3, 3, {{2, 2, 0, 0}}, 2,
         {"<TR><TD COLSPAN=3>Cell</TD></TR>"}},
        // A vertical merge below the removed row keeps its span.
        {"merge below survives a row removal", 4, 3, {{0, 2, 0, 3}, {0, 0, 2, 1}}, 1,
         {"<TR><TD COLSPAN=3>Cell</TD></TR>",
          "<TR><TD ROWSPAN=2>Cell</TD><TD>Cell</TD><TD>Cell</TD></TR>",
          "<TR><TD>Cell</TD><TD>Cell</TD></TR>"}},
        // A selection through part of a merged cell takes the whole cell.
        {"partial overlap widens", 3, 3, {{0, 0, 1, 0}, {1, 0, 1, 1}}, 0,
         {"<TR><TD COLSPAN=2 ROWSPAN=2>Cell</TD><TD>Cell</TD></TR>", "<TR><TD>Cell</TD></TR>",
          kRow3}},
        {"merged column of the right edge", 2, 2, {{1, 0, 1, 1}}, 0,
         {"<TR><TD>Cell</TD><TD ROWSPAN=2>Cell</TD></TR>", "<TR><TD>Cell</TD></TR>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TTableGrid grid(c.rows, c.columns);
        int removed = 0;
        // Merges run in order on the same grid, so later corners refer to the rows as the earlier
        // merges left them. Only the last count of removed rows is kept.
        for (const TGridRect& r : c.merges)
            removed = grid.Merge(r);
        EXPECT_EQ(removed, c.removed);
        EXPECT_EQ(grid.Rows(), static_cast<int>(c.lines.size()));
        EXPECT_EQ(grid.RowLines(), c.lines);
    }
}

TEST(TableGrid, ExtentOfAMergedCellAndResize)
{
    TTableGrid grid(3, 3);
    // Covers columns 1 to 2 and rows 0 to 1. No row is removed, because column 0 still differs
    // between the two rows.
    grid.Merge({1, 0, 2, 1});
    EXPECT_EQ(grid.CellExtent(2, 1), (TGridRect{1, 0, 2, 1}));
    EXPECT_EQ(grid.CellExtent(1, 1), (TGridRect{1, 0, 2, 1}));
    EXPECT_EQ(grid.CellExtent(0, 2), (TGridRect{0, 2, 0, 2}));
    // The selection holds column 1 of row 1, a part of the merged cell. Taking in that whole cell
    // moves the top up to 0 and the right edge out to 2.
    EXPECT_EQ(grid.Widen({0, 1, 1, 1}), (TGridRect{0, 0, 2, 1}));

    grid.SetSize(25, 0);   // held to the table's limits; merges dropped
    EXPECT_EQ(grid.Rows(), 20);
    EXPECT_EQ(grid.Columns(), 1);
    // Arguments are column, then row. After the resize the cells are numbered afresh from 1, so
    // the last of 20 rows holds 20; a place outside the grid gives 0.
    EXPECT_EQ(grid.At(0, 19), 20);
    EXPECT_EQ(grid.At(0, 20), 0);
}

TEST(TableCounts, TypedCountsAreHeldToTheLimits)
{
    EXPECT_EQ(NormalizeCount("25", 20), 20);
    EXPECT_EQ(NormalizeCount("5", 12), 5);
    EXPECT_EQ(NormalizeCount("", 20), 1);
    EXPECT_EQ(NormalizeCount("0", 12), 1);
    // Too large even for a 64-bit number, yet it must give the upper limit and not a wrapped or
    // failed value.
    EXPECT_EQ(NormalizeCount("99999999999999999999", 12), 12);
}

// Points the settings folder and the temporary folder into a scratch directory, so these tests do
// not touch the user's own files.
struct TableFiles : ::testing::Test {
    void SetUp() override
    {
        fs::create_directories(dir / "home");
        fs::create_directories(dir / "tmp");
        ::setenv("VELANU_HOME", (dir / "home").c_str(), 1);
        ::setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    }
    // The variables belong to the whole process; left set, they would send later tests to this
    // fixture's folders.
    void TearDown() override
    {
        ::unsetenv("VELANU_HOME");
        ::unsetenv("TMPDIR");
    }
    test::TempDir dir{"table-test"};
};

TEST_F(TableFiles, PreviewFolderIsThisUsersOwn)
{
    const std::string folder = TablePreviewFolder();
    // Asking for the name does not depend on the folder being there; it is made by the call to
    // PrepareTablePreviewFolder below.
    EXPECT_EQ(fs::path(folder).parent_path(), dir / "tmp");
    EXPECT_EQ(TablePreviewFile(), folder + "/TABLE.HTM");

    ASSERT_TRUE(PrepareTablePreviewFolder(folder));
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    // The mask keeps only the permission bits, since st_mode also holds the file type.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // Opened up by someone: closed again.
    fs::permissions(folder, fs::perms::all);
    // A folder that already exists is accepted, but its rights are brought back to the owner
    // alone.
    ASSERT_TRUE(PrepareTablePreviewFolder(folder));
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    ASSERT_TRUE(SaveTableLines(TablePreviewFile(), {"<TABLE>", "</TABLE>"}));
    // Every line ends in CR LF, the last one included.
    EXPECT_EQ(test::readFile(TablePreviewFile()), "<TABLE>\r\n</TABLE>\r\n");
    ASSERT_EQ(::stat(TablePreviewFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A link or a file put in its place is not taken.
    fs::remove_all(folder);
    fs::create_directories(dir / "elsewhere");
    fs::create_directory_symlink(dir / "elsewhere", folder);
    // The link leads to a real folder, so a check that follows links would accept it; the entry
    // itself has to be looked at.
    EXPECT_FALSE(PrepareTablePreviewFolder(folder));
    // Removes only the link and leaves the folder it points to.
    fs::remove(folder);
    std::ofstream(folder) << "x";
    EXPECT_FALSE(PrepareTablePreviewFolder(folder));
}

TEST_F(TableFiles, WindowPlaceInTableIni)
{
    // No TABLE.INI exists yet in the fresh home folder, so these are the start values.
    const TTablePlace start = ReadTablePlace();
    EXPECT_EQ(start.Top, 2);
    EXPECT_EQ(start.Left, 2);
    WriteTablePlace({120, 345});
    const TTablePlace back = ReadTablePlace();
    EXPECT_EQ(back.Top, 120);
    EXPECT_EQ(back.Left, 345);
    // Top is stored as OFFSETY and Left as OFFSETX. The two different numbers would reveal a swap
    // that reading back alone could hide.
    EXPECT_EQ(test::readFile(dir / "home" / "TABLE.INI"), "[TableAssistant]\r\nOFFSETY=120\r\nOFFSETX=345\r\n");
}

} // namespace
} // namespace velanu
