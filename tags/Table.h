#pragma once
// The table assistant's model: a grid of cell numbers in which merged cells
// share one number, the HTML lines it makes, and the files the assistant
// keeps (its window place in TABLE.INI, the browser preview).
#include <cstdint>
#include <string>
#include <vector>

namespace velanu {

constexpr int MaxTableRows = 20;
constexpr int MaxTableColumns = 12;

// Grid positions, inclusive.
struct TGridRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TGridRect&) const = default;
};

struct TCellSpan {
    int Column = 0, Row = 0, ColSpan = 1, RowSpan = 1;
    bool operator==(const TCellSpan&) const = default;
};

// Every merged cell is a rectangle, and cells are numbered 1, 2, 3 ... in
// the order of their top left positions, row by row: merging and removing
// rows renumber, so a cell never takes the number of another.
class TTableGrid {
public:
    TTableGrid(int rows = 3, int columns = 3) { SetSize(rows, columns); }

    int Rows() const { return rows_; }
    int Columns() const { return columns_; }
    // Counts are held to 1..20 rows and 1..12 columns; every cell unmerged.
    void SetSize(int rows, int columns);
    void InitializeArray();

    // The cell number at a position; 0 outside the table.
    int32_t At(int column, int row) const;
    // The whole merged cell that holds a position inside the table.
    TGridRect CellExtent(int column, int row) const;
    // The smallest rectangle holding r (clipped to the table) and every cell it touches.
    TGridRect Widen(TGridRect r) const;
    // Merges the cells of r (widened) into one. Rows that then equal the row
    // above are removed; the answer is how many were.
    int Merge(TGridRect r);

    // The cells row by row, each at its top left position.
    std::vector<std::vector<TCellSpan>> Walk() const;
    // One "<TR>...</TR>" line per row.
    std::vector<std::string> RowLines() const;

private:
    void Renumber();
    int rows_ = 3, columns_ = 3;
    int32_t grid_[MaxTableColumns + 1][MaxTableRows + 1] = {};
};

enum TTablePlacement { tpPlain, tpCentered, tpAligned };

struct TTableFields {
    TTablePlacement Placement = tpCentered;
    bool AlignRight = false;
    bool CaptionOn = false;
    bool CaptionBottom = false;
    bool BorderOn = true;
    int BorderSize = 1;        // 1..9
    bool WidthOn = true;
    int Width1 = 9;            // tens of the percentage, 1..9
    int Width2 = 0;            // units, 0..9
    bool CellPaddingOn = false;
    std::string CellPadding = "10";
};

// The table's lines: the start, an optional caption, one line per row, the
// end; for the preview with a title line first.
std::vector<std::string> BuildTableLines(const TTableFields& fields, const TTableGrid& grid,
                                         bool preview);

// A typed count: empty or 0 gives 1, above max gives max.
int NormalizeCount(const std::string& digits, int max);

// The preview file: TABLE.HTM in a folder of this user's own under the
// system's temporary folder.
std::string TablePreviewFolder();
std::string TablePreviewFile();
// Makes sure the folder exists, is a real folder of this user and is closed
// to others; false when it cannot be made so.
bool PrepareTablePreviewFolder(const std::string& folder);
// Writes the lines, each ended by CR LF, readable by this user only.
bool SaveTableLines(const std::string& fileName, const std::vector<std::string>& lines);

// TABLE.INI, section "TableAssistant".
struct TTablePlace {
    int Top = 2;
    int Left = 2;
};
TTablePlace ReadTablePlace();
void WriteTablePlace(const TTablePlace& place);

} // namespace velanu
