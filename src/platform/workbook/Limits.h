#pragma once

#include <cstdint>

// Bounds on what a workbook may claim. A workbook comes from outside: every count
// and position in it is a claim, checked here before anything is sized by it.
namespace platform::workbook {

// What a sheet can hold: column XFD, row 1,048,576.
constexpr int kMaxColumns = 16384;
constexpr int kMaxRows = 1048576;

// Cells that hold a value, in one sheet.
constexpr std::int64_t kMaxCells = 5'000'000;
// Characters of the texts one sheet keeps (a shared string once, however many
// cells hold it), and of all shared strings: a register of 50,000 students with
// 30 characters in each of its 81 columns. What a small file may inflate to
// (below) keeps its texts far under this.
constexpr std::int64_t kMaxTextChars = 128'000'000;
// The longest text a cell can hold.
constexpr int kMaxCellChars = 32767;
constexpr std::int64_t kMaxSharedStrings = 5'000'000;
constexpr int kMaxSheets = 4096;
constexpr int kMaxStyles = 65536;

// The file itself, a part of an .xlsx package once inflated, the parts in the
// package, and how deep its XML may nest.
constexpr std::int64_t kMaxFileBytes = 256LL * 1024 * 1024;
constexpr std::int64_t kMaxPartBytes = 512LL * 1024 * 1024;
// What opening a package and reading one of its sheets may inflate in all: a
// floor for any file, and beyond it so many times the file's own size. A sheet
// that a spreadsheet program writes shrinks some 5 to 22 times (this program's
// export of its register 13 times, one value in every cell 22); only XML made to
// inflate shrinks hundreds of times, and reading costs with every byte it
// inflates to. A workbook under 1 MB so inflates to at most 48 MB.
constexpr std::int64_t kInflateFloorBytes = 16LL * 1024 * 1024;
constexpr std::int64_t kInflateRatio = 32;
// The same for the elements they go through, each at a cost of its own
// whatever its size: a sheet as spreadsheet programs write it holds at most one
// and a half for each byte of the file, one made to inflate hundreds. A workbook
// under 1 MB so goes through at most 4 million.
constexpr std::int64_t kElementsFloor = 1'000'000;
constexpr std::int64_t kElementsPerByte = 3;
constexpr int kMaxParts = 10000;
constexpr int kMaxXmlDepth = 64;
// XML read without a single element or text coming out of it: one giant tag or
// attribute, which the parser would otherwise keep in memory whole.
constexpr std::int64_t kMaxXmlStall = 4LL * 1024 * 1024;

} // namespace platform::workbook
