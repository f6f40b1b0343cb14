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
// cells hold it), and of all shared strings: a few times what a school's whole
// register takes, and low enough that a small file that inflates to more is
// refused before its texts take hundreds of megabytes.
constexpr std::int64_t kMaxTextChars = 32'000'000;
// The longest text a cell can hold.
constexpr int kMaxCellChars = 32767;
constexpr std::int64_t kMaxSharedStrings = 5'000'000;
constexpr int kMaxSheets = 4096;
constexpr int kMaxStyles = 65536;

// The file itself, a part of an .xlsx package once inflated, the parts in the
// package, and how deep its XML may nest.
constexpr std::int64_t kMaxFileBytes = 256LL * 1024 * 1024;
constexpr std::int64_t kMaxPartBytes = 512LL * 1024 * 1024;
constexpr int kMaxParts = 10000;
constexpr int kMaxXmlDepth = 64;
// XML read without a single element or text coming out of it: one giant tag or
// attribute, which the parser would otherwise keep in memory whole.
constexpr std::int64_t kMaxXmlStall = 4LL * 1024 * 1024;

} // namespace platform::workbook
