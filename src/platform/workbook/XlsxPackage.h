#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

namespace platform::workbook {

class SheetBuilder;

// The time opening a package and reading one of its sheets may take, wall clock:
// a floor for any file, and for a larger one so much for each megabyte of it.
struct ReadTime
{
    std::chrono::milliseconds floor;
    std::chrono::milliseconds perMegabyte;
};

// An .xlsx package held in memory: its sheet list, and one sheet's cells read on
// request. The package's styles are read once, with the first sheet, its shared
// strings with each sheet, whose table takes them over; a part that is named but
// cannot be read fails the read, and so does a read that takes longer than the
// package's size allows. As spreadsheet programs read them, styles named but
// missing are none, and a sheet listed without a part of its own is empty; a
// package whose main part is no workbook (a presentation) is refused.
class XlsxPackage
{
public:
    XlsxPackage();
    explicit XlsxPackage(ReadTime allowed);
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
