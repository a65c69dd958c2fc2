/*
 * Keeps the table as a grid of numbers, where equal numbers mean one merged cell, and turns it
 * into HTML lines. Merge changes the grid and restores the numbering; Walk then finds each cell
 * once with its spans, and RowLines and BuildTableLines make text from that. The rest handles
 * typed counts, the private preview folder and file, and the stored window place. The folder has
 * to be prepared before a preview is saved into it.
 */
#include "tags/Table.h"

#include "platform/IniFile.h"
#include "platform/Prompter.h"
#include "platform/SettingsDir.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace velanu {

void TTableGrid::SetSize(int rows, int columns)
{
    rows_ = std::clamp(rows, 1, MaxTableRows);
    columns_ = std::clamp(columns, 1, MaxTableColumns);
    InitializeArray();
}

void TTableGrid::InitializeArray()
{
    // The whole array is cleared, not just the part in use, so numbers of a larger earlier table
    // do not linger outside the new bounds.
    for (auto& column : grid_)
        for (int32_t& n : column)
            n = 0;
    // Numbers run along the rows although the array is indexed column first: in a 3 by 3 table the
    // second row holds 4, 5, 6.
    int32_t n = 0;
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c)
            grid_[c][r] = ++n;
}

int32_t TTableGrid::At(int column, int row) const
{
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_)
        return 0;
    return grid_[column][row];
}

TGridRect TTableGrid::CellExtent(int column, int row) const
{
    const int32_t n = At(column, row);
    // Outside the table there is no cell, so the position itself is returned as a one-cell
    // rectangle.
    if (n == 0)
        return {column, row, column, row};
    // Cells are rectangles: the first position of n in reading order is the
    // top left, and the cell runs right along its row and down its right edge.
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c)
            if (grid_[c][r] == n) {
                TGridRect e{c, r, c, r};
                while (e.Right + 1 < columns_ && grid_[e.Right + 1][r] == n) ++e.Right;
                while (e.Bottom + 1 < rows_ && grid_[e.Right][e.Bottom + 1] == n) ++e.Bottom;
                return e;
            }
    return {column, row, column, row};
}

TGridRect TTableGrid::Widen(TGridRect r) const
{
    // The corners may come in either order, so the original is kept while all four sides are
    // recomputed from it.
    const TGridRect given = r;
    r.Left = std::clamp(std::min(given.Left, given.Right), 0, columns_ - 1);
    r.Right = std::clamp(std::max(given.Left, given.Right), 0, columns_ - 1);
    r.Top = std::clamp(std::min(given.Top, given.Bottom), 0, rows_ - 1);
    r.Bottom = std::clamp(std::max(given.Top, given.Bottom), 0, rows_ - 1);
    // A selection that cuts through a merged cell would leave the cell in
    // pieces that no table can show: grow until it holds whole cells only.
    for (bool grown = true; grown;) {
        // One pass may not be enough, since a cell taken in can bring the edge into another merged
        // cell. The rectangle only grows and the table bounds it, so the loop ends.
        grown = false;
        for (int row = r.Top; row <= r.Bottom; ++row)
            for (int c = r.Left; c <= r.Right; ++c) {
                const TGridRect e = CellExtent(c, row);
                if (e.Left < r.Left || e.Top < r.Top || e.Right > r.Right || e.Bottom > r.Bottom) {
                    // The loops read r afresh, so growth to the right or down is covered in this
                    // pass; growth to the left or up is covered by the next.
                    r = {std::min(r.Left, e.Left), std::min(r.Top, e.Top),
                         std::max(r.Right, e.Right), std::max(r.Bottom, e.Bottom)};
                    grown = true;
                }
            }
    }
    return r;
}

void TTableGrid::Renumber()
{
    std::map<int32_t, int32_t> fresh;
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c) {
            // The map's size is taken before the insertion, so the first number met becomes 1 and
            // the next new one 2. A number met before keeps the value it was given, which holds
            // merged cells together.
            auto [it, added] = fresh.try_emplace(grid_[c][r], static_cast<int32_t>(fresh.size()) + 1);
            grid_[c][r] = it->second;
        }
}

int TTableGrid::Merge(TGridRect sel)
{
    sel = Widen(sel);
    // After Widen no cell reaches out of the selection, so this number is not used outside it and
    // can stand for the whole merged cell.
    const int32_t n = grid_[sel.Left][sel.Top];
    for (int r = sel.Top; r <= sel.Bottom; ++r)
        for (int c = sel.Left; c <= sel.Right; ++c)
            grid_[c][r] = n;
    Renumber();

    int removed = 0;
    // A row equal to the one above starts no cell of its own. Merging the top two rows of a 3 by 3
    // table gives 1 1 1, 1 1 1, 2 3 4; the second row goes, two rows stay and the answer is 1.
    // Columns that become equal are kept.
    for (int i = 0; i + 1 < rows_;) {
        bool same = true;
        for (int c = 0; c < columns_ && same; ++c)
            same = grid_[c][i] == grid_[c][i + 1];
        if (!same) {
            ++i;
            continue;
        }
        // The rows below move up one. i stays where it is, because the row that moved in may equal
        // row i as well.
        for (int r = i + 1; r + 1 < rows_; ++r)
            for (int c = 0; c < columns_; ++c)
                grid_[c][r] = grid_[c][r + 1];
        // The vacated last row is zeroed while rows_ still points to it.
        for (int c = 0; c < columns_; ++c)
            grid_[c][rows_ - 1] = 0;
        --rows_;
        ++removed;
        Renumber();
    }
    return removed;
}

std::vector<std::vector<TCellSpan>> TTableGrid::Walk() const
{
    std::vector<std::vector<TCellSpan>> rows(static_cast<size_t>(rows_));
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c) {
            const int32_t n = grid_[c][r];
            // As cells are rectangles, only the top left position differs from both its left and
            // its upper neighbour. Each cell is therefore reported once, and a row in which no
            // cell starts gives an empty list.
            const bool topLeft = (c == 0 || grid_[c - 1][r] != n) && (r == 0 || grid_[c][r - 1] != n);
            if (!topLeft)
                continue;
            TCellSpan cell{c, r, 1, 1};
            while (c + cell.ColSpan < columns_ && grid_[c + cell.ColSpan][r] == n) ++cell.ColSpan;
            while (r + cell.RowSpan < rows_ && grid_[c][r + cell.RowSpan] == n) ++cell.RowSpan;
            rows[static_cast<size_t>(r)].push_back(cell);
        }
    return rows;
}

std::vector<std::string> TTableGrid::RowLines() const
{
    std::vector<std::string> lines;
    for (const auto& row : Walk()) {
        std::string line;
        for (const TCellSpan& cell : row) {
            line += "<TD";
            if (cell.ColSpan > 1) line += " COLSPAN=" + std::to_string(cell.ColSpan);
            if (cell.RowSpan > 1) line += " ROWSPAN=" + std::to_string(cell.RowSpan);
            line += ">Cell</TD>";
        }
        lines.push_back("<TR>" + line + "</TR>");
    }
    return lines;
}

std::vector<std::string> BuildTableLines(const TTableFields& f, const TTableGrid& grid, bool preview)
{
    std::vector<std::string> lines;
    if (preview)
        lines.push_back("<TITLE>Preview of your new table</TITLE>");
    // CENTER is opened on the same line as TABLE and closed on the last line, so both tests of
    // Placement have to agree.
    std::string start = f.Placement == tpCentered ? "<CENTER><TABLE" : "<TABLE";
    if (f.BorderOn)
        start += " BORDER=" + std::to_string(f.BorderSize);
    // The two digits are written side by side, not added: 9 and 0 give WIDTH=90%.
    if (f.WidthOn)
        start += " WIDTH=" + std::to_string(f.Width1) + std::to_string(f.Width2) + "%";
    if (f.CellPaddingOn)
        start += " CELLPADDING=" + f.CellPadding;
    if (f.Placement == tpAligned)
        start += f.AlignRight ? " ALIGN=RIGHT" : " ALIGN=LEFT";
    lines.push_back(start + ">");
    if (f.CaptionOn)
        lines.push_back(f.CaptionBottom ? "<CAPTION ALIGN=BOTTOM>This is your caption</CAPTION>"
                                        : "<CAPTION>This is your caption</CAPTION>");
    for (std::string& row : grid.RowLines())
        lines.push_back(std::move(row));
    lines.push_back(f.Placement == tpCentered ? "</TABLE></CENTER>" : "</TABLE>");
    return lines;
}

int NormalizeCount(const std::string& digits, int max)
{
    long long n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            break;
        // Capping at every digit keeps a long input from overflowing. With a max of 20, "250" goes
        // 2, 20, 20, while "3x" stops at the letter and gives 3.
        n = std::min<long long>(n * 10 + (c - '0'), max);
    }
    return static_cast<int>(std::clamp<long long>(n, 1, max));
}

std::string TablePreviewFolder()
{
    std::error_code ec;
    std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
    if (ec || tmp.empty())
        tmp = "/tmp";
    // The user id in the name gives each user a separate folder.
    return (tmp / ("velanu-" + std::to_string(getuid()))).string();
}

std::string TablePreviewFile()
{
    return TablePreviewFolder() + "/TABLE.HTM";
}

bool PrepareTablePreviewFolder(const std::string& folder)
{
    // The temporary folder is shared: another user may have put a folder or
    // a link of this name there first, so take only a folder of our own.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    // lstat looks at the name itself, so a symbolic link fails the folder test even when it points
    // to a folder.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    // Mask 077 covers the rights of group and others. A folder of ours that was left open is
    // narrowed to 0700, and a failure to do so counts as not ready.
    if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return false;
    return true;
}

bool SaveTableLines(const std::string& fileName, const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return replaceFileContent(fileName, text, 0600, true);
}

namespace {
const char* const kTableSection = "TableAssistant";
}

TTablePlace ReadTablePlace()
{
    // A missing entry gives 2, the same default as in TTablePlace.
    const IniFile ini(settingsFile("TABLE.INI"));
    return {ini.ReadInteger(kTableSection, "OFFSETY", 2), ini.ReadInteger(kTableSection, "OFFSETX", 2)};
}

void WriteTablePlace(const TTablePlace& place)
{
    IniFile ini(settingsFile("TABLE.INI"));
    ReportWrite(ini.Update([&](IniDocument& d) {
        // Both offsets are set within one update, and a failure on the first skips the second.
        return d.set(kTableSection, "OFFSETY", std::to_string(place.Top)) &&
               d.set(kTableSection, "OFFSETX", std::to_string(place.Left));
    }), ini.FileName());
}

} // namespace velanu
