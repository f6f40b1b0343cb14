#pragma once

#include <chrono>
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
// 30 characters in each of its 81 columns. An .xlsx sheet, whose text a small
// file may inflate to, is held to what it may keep in all (below).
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
// What one sheet of a package may keep in all, in bytes: its cells, their texts
// and the shared strings. A package of a few hundred KB may inflate to any of it,
// so it stays well inside what a reading process may take (256 MB) beside the
// rest of the process. The register of 50,000 students in 81 columns keeps some
// 90 MB.
constexpr std::int64_t kMaxKeptBytes = 192LL * 1024 * 1024;
// How long opening a package and reading one of its sheets may take, wall clock:
// a floor for any file, and for a larger one so much for each megabyte of it.
// How far a part inflates tells nothing by itself: a sheet of long texts that a
// spreadsheet program writes shrinks some 65 times. Its memory is held by what
// it keeps (above), and the time its XML takes by the clock, which XML made to
// inflate spends with every byte, whatever it yields. On a busy machine here the
// register of 50,000 students (17 MB) reads in 2 to 4 s of the 24 s it may take,
// a sheet of long texts inflating 70 times in some 0.2 s for each 500 KB.
constexpr std::chrono::milliseconds kReadFloor{1500};
constexpr std::chrono::milliseconds kReadPerMegabyte{1500};
constexpr int kMaxParts = 10000;
constexpr int kMaxXmlDepth = 64;
// XML read without a single element or text coming out of it: one giant tag or
// attribute, which the parser would otherwise keep in memory whole.
constexpr std::int64_t kMaxXmlStall = 4LL * 1024 * 1024;

} // namespace platform::workbook
