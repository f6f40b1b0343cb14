#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace platform::workbook {

class SheetBuilder;
class XlsWorkbook;
class XlsxPackage;

// What a child process reads the file it is given as: an .xls workbook, or an
// .xlsx package that a compound document holds encrypted, decrypted with the
// default password and read as any package. Both are told by the compound
// document, which is read here, shut in, never in the program's own process.
class ChildWorkbook
{
public:
    ChildWorkbook();
    ~ChildWorkbook();
    ChildWorkbook(const ChildWorkbook&) = delete;
    ChildWorkbook& operator=(const ChildWorkbook&) = delete;

    bool open(QByteArray data);
    QStringList sheetNames() const;
    bool readSheet(int index, SheetBuilder& builder);
    const QString& error() const;

private:
    std::unique_ptr<XlsWorkbook> m_xls;
    std::unique_ptr<XlsxPackage> m_xlsx;
    QString m_error;
};

} // namespace platform::workbook
