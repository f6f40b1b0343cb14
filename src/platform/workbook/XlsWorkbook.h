#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace platform::workbook {

class SheetBuilder;

// A legacy .xls workbook held in memory: the compound file and its workbook
// stream (BIFF8, BIFF5/7 of Excel 5 and 95), or the record stream alone of an
// Excel 2, 3 or 4 worksheet or BIFF4 workbook; the worksheets' names and one
// worksheet's cells. A formula cell gives the value the file keeps for it.
class XlsWorkbook
{
public:
    XlsWorkbook();
    ~XlsWorkbook();
    XlsWorkbook(const XlsWorkbook&) = delete;
    XlsWorkbook& operator=(const XlsWorkbook&) = delete;

    bool open(const QByteArray& data);
    QStringList sheetNames() const;
    bool readSheet(int index, SheetBuilder& builder);
    const QString& error() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace platform::workbook
