#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace platform::workbook {

class SheetBuilder;

// An .xlsx package held in memory: its sheet list, and one sheet's cells read on
// request. The package's styles are read once, with the first sheet, its shared
// strings with each sheet, whose table takes them over; a part that is named but
// cannot be read fails the read.
class XlsxPackage
{
public:
    XlsxPackage();
    ~XlsxPackage();
    XlsxPackage(const XlsxPackage&) = delete;
    XlsxPackage& operator=(const XlsxPackage&) = delete;

    bool open(const QByteArray& data);
    QStringList sheetNames() const;
    bool readSheet(int index, SheetBuilder& builder);
    const QString& error() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace platform::workbook
