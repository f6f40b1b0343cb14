/*
 * Maps a BOF record to its BIFF version, and the older XF and FORMAT record kinds to where their
 * format fields begin, with -1 for a kind not of that version.
 */
#include "platform/workbook/XlsOlder.h"

namespace platform::workbook::xls {

int bofVersion(const RecordView& r)
{
    switch (r.type) {
    case kBof2:
        return 2;
    case kBof3:
        return 3;
    case kBof4:
        return 4;
    case kBof:
        // Some writers of the older versions give their BOF the later record's kind.
        switch (r.body.word(0)) {
        case 0x0600:
            return 8;
        case 0x0500:
            return 5;
        case 0x0000:
        case 0x0007:
        case 0x0200:
            return 2;
        case 0x0300:
            return 3;
        case 0x0400:
            return 4;
        // An unknown version word gives 0, which the workbook opener refuses.
        default:
            return 0;
        }
    default:
        return 0;
    }
}

int olderXfFormatAt(u16 type, int version)
{
    if (type == kXf2 && version == 2)
        return 2;
    // Each XF kind counts only in its own version: kXf3 in a version 4 stream gives -1.
    if ((type == kXf3 && version == 3) || (type == kXf4 && version == 4))
        return 1;
    return -1;
}

int olderFormatTextAt(u16 type, int version)
{
    if (type == kFormat2)
        return 0;
    if (type == kFormat && version == 4)
        return 2;
    return -1;
}

} // namespace platform::workbook::xls
