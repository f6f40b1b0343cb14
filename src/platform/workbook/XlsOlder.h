#pragma once

#include "platform/workbook/XlsRecords.h"

// The records of Excel 2, 3 and 4 (BIFF2 to BIFF4): a worksheet alone in its
// stream, or the sheets of a BIFF4 workbook one after another inside its
// globals. Their cells and formats are laid out apart from the later versions',
// and their texts are 8-bit, in the workbook's code page.
namespace platform::workbook::xls {

enum OlderRecord : u16 {
    kBlank2 = 0x0001,
    kInteger2 = 0x0002,
    kNumber2 = 0x0003,
    kLabel2 = 0x0004,
    kBoolErr2 = 0x0005,
    kString2 = 0x0007,
    kBof2 = 0x0009,
    kFormat2 = 0x001E, // BIFF2 and BIFF3
    kXf2 = 0x0043,
    kIxfe2 = 0x0044,
    kSheetHeader4 = 0x008F, // a BIFF4 workbook's sheet follows it
    kFormula3 = 0x0206,
    kBof3 = 0x0209,
    kXf3 = 0x0243,
    kFormula4 = 0x0406, // also written into later versions' sheets
    kBof4 = 0x0409,
    kXf4 = 0x0443,
};

// The kind of a BIFF4 workbook's globals, in their BOF record.
constexpr u16 kWorkbook4Kind = 0x0100;

// The version a BOF record gives: 2, 3, 4, 5 (Excel 5 and 95, which share a
// layout) or 8; 0 for a record that is no BOF or a version that is not known.
int bofVersion(const RecordView& r);

// A BOF of any version, where a substream may begin.
inline bool anyBof(u16 type)
{
    return type == kBof || type == kBof2 || type == kBof3 || type == kBof4;
}

// Whether a record begins a substream in a stream of that version: the later
// versions' kind only in theirs, where the older kinds are other records.
inline bool isBof(u16 type, int version)
{
    return version >= 5 ? type == kBof : anyBof(type);
}

// Where an XF record of the older versions keeps its number format, and how
// many bytes it needs for it; -1 for a kind that is no XF of that version.
int olderXfFormatAt(u16 type, int version);

// Where a FORMAT record's code begins (its count one byte): the older versions
// number their formats by their order, not by a field.
int olderFormatTextAt(u16 type, int version);

// The three attribute bytes a BIFF2 cell carries in place of a cell format: with
// XF records, the first gives the XF (63: the one the last IXFE record named);
// without them, the second gives the number format itself.
struct Biff2Attributes
{
    u8 xf = 0;
    u8 format = 0;
};

inline Biff2Attributes biff2Attributes(const Bytes& b)
{
    return {u8(b.byte(4) & 0x3F), u8(b.byte(5) & 0x3F)};
}

} // namespace platform::workbook::xls
