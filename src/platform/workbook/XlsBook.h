#pragma once

#include "platform/workbook/CellText.h"
#include "platform/workbook/CodePage.h"
#include "platform/workbook/LargePages.h"
#include "platform/workbook/XlsRecords.h"
#include "platform/workbook/XlsWorkbook.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::workbook {

// What an .xls workbook's reading keeps between its globals, read as it is
// opened (XlsGlobals.cpp), and its sheets, read one at a time (XlsSheet.cpp);
// the records both read, formats and settings, in XlsWorkbook.cpp.
struct XlsWorkbook::Impl
{
    using Bytes = xls::Bytes;
    using RecordView = xls::RecordView;
    using RecordReader = xls::RecordReader;
    using u16 = xls::u16;
    using u32 = xls::u32;
    using u64 = xls::u64;

    struct Sheet
    {
        QString name;
        u32 position = 0;
        bool worksheet = true;
        // An 8-bit name, decoded once the globals have said their code page.
        std::size_t nameAt = 0;
        std::size_t nameBytes = 0;
    };

    QByteArray file;   // held for the stream, which is mostly read where it lies in it
    QByteArray copied; // the stream, when its sectors lie apart
    Bytes stream;
    int version = 8;
    bool biff8 = true;
    bool lone = false;      // a worksheet of Excel 2 to 4 alone in its stream
    bool workbook4 = false; // a BIFF4 workbook, its sheets inside its globals
    bool date1904 = false;
    CodePage codePage;
    std::vector<Sheet> sheets;
    std::int64_t sharedChars = 0;
    u64 sharedCount = 0;
    std::vector<std::size_t> sstAt; // where the SST records begin
    LargeArray<u32> sharedAt;       // where each shared string begins in a sheet's text, and where the last ends
    u32 sharedEnd = 0;
    CellChars number;
    // Number formats by their number; the older versions number them in order.
    QHash<int, FormatKind> formats;
    int olderFormats = 0;
    std::vector<int> xfFormats;
    std::vector<FormatKind> xfKinds; // what each cell format makes of a number
    bool kindsStale = true;
    int ixfe = 0;              // the XF the last IXFE record named, for BIFF2 cells
    bool bookDate1904 = false; // as the globals left them, for each sheet of the older versions
    int bookCodePage = CodePage::kWindowsLatin;
    QString error;
    std::size_t globalsEnd = 0; // where the sheets' records may begin

    bool fail(const char* why);
    bool shortRecord() { return fail("A record is shorter than its fields"); }

    // ---- Both the globals and the sheets (XlsWorkbook.cpp)
    bool endsInStep(std::size_t at) const;
    // 8-bit text in the workbook's code page.
    QString eightBit(std::size_t at, std::size_t count) { return codePage.decode(stream.data + at, count); }
    bool recordText(Bytes b, std::size_t at, bool shortCount, QString& out, std::size_t* end = nullptr,
                    bool clip = false);
    bool readFormat(const RecordView& r);
    bool readXf(const RecordView& r);
    bool readSetting(const RecordView& r);
    FormatKind kindOf(u16 xf) const;
    FormatKind formatKind(int key) const;
    void findKinds();
    FormatKind xfKind(u16 xf);
    FormatKind attributesKind(const Bytes& b);

    // ---- The globals (XlsGlobals.cpp)
    bool open(const QByteArray& bytes);
    bool readStrings(const RecordView& sst, RecordReader& reader, SheetBuilder* into, u64& count);
    bool namedAt(const RecordView& r, std::size_t at, Sheet& sheet);
    bool openLone(RecordReader& reader);

    // ---- A sheet (XlsSheet.cpp)
    bool readSheet(int index, SheetBuilder& builder);
    bool putStrings(SheetBuilder& builder);
    QStringView numberCell(double value, FormatKind kind);
    template <typename Put> bool readOlder(const RecordView& r, int row, int column, bool& ok, Put& put);
};

} // namespace platform::workbook
