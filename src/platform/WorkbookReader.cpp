/*
 * Opens a workbook file and tells its kind from its first four bytes. An .xlsx file is read whole
 * into memory and parsed by XlsxPackage. An .xls file is handed, as the open descriptor, to
 * XlsChild. All per-workbook state lives in Impl, which open() and close() replace entirely, so a
 * failure never leaves a half-open workbook, only the error text. readSheet() finds the sheet by
 * name, fills a SheetBuilder and builds the Table from it.
 */
#include "platform/WorkbookReader.h"

#include "platform/RegularFile.h"
#include "platform/workbook/SheetBuilder.h"
#include "platform/workbook/XlsChild.h"
#include "platform/workbook/XlsxPackage.h"

#include <QFile>

#include <unistd.h>

namespace platform {

using namespace workbook;

namespace {

// Why a workbook's file was not read.
QString readError(FileCheck check)
{
    // Ok maps to an empty text; every failure maps to one of three messages.
    switch (check) {
    case FileCheck::Ok:
        break;
    case FileCheck::TooLarge:
        return QStringLiteral("The file is larger than a workbook that can be read");
    case FileCheck::CannotOpen:
    case FileCheck::NotRegular: // a pipe or a device would block the open or never end
        return QStringLiteral("The file cannot be opened");
    case FileCheck::ReadError:
    case FileCheck::Stopped:
        return QStringLiteral("The file cannot be read");
    }
    return QString();
}

} // namespace

struct WorkbookReader::Impl
{
    enum class Kind { None, Xlsx, Xls };
    Kind kind = Kind::None;
    QString error;
    QByteArray data;
    XlsxPackage xlsx;
    QStringList xlsSheets;

    // An exact match comes first, then the first case-insensitive one; -1 when none. With "Data"
    // and "data", "data" gives 1 and "DATA" gives 0.
    long findSheet(const QString& name) const
    {
        const QStringList names = sheetNames();
        qsizetype i = names.indexOf(name);
        if (i < 0) {
            for (qsizetype j = 0; j < names.size(); ++j) {
                if (names.at(j).compare(name, Qt::CaseInsensitive) == 0) {
                    i = j;
                    break;
                }
            }
        }
        return long(i);
    }

    QStringList sheetNames() const
    {
        switch (kind) {
        case Kind::Xlsx:
            return xlsx.sheetNames();
        case Kind::Xls:
            return xlsSheets;
        case Kind::None:
            break;
        }
        return {};
    }

    // The legacy format is parsed in a child process, which reads the file from
    // the descriptor opened here and stays to read each sheet asked for.
    QFile file;
    XlsChild xls;

    // The descriptor comes from file, which must therefore stay open for as long as an .xls
    // workbook is open.
    bool openXls() { return xls.open(file.handle(), xlsSheets, error); }
    bool readXls(int index, SheetBuilder& builder) { return xls.readSheet(index, builder, error); }
};

WorkbookReader::WorkbookReader() : d(std::make_unique<Impl>()) {}

WorkbookReader::~WorkbookReader() = default;

bool WorkbookReader::open(const QString& path)
{
    // A fresh Impl drops any workbook opened before, together with its file and child.
    d = std::make_unique<Impl>();
    const qint64 bound = maxFileBytes(FileKind::Workbook);
    FileCheck check = openRegularFile(d->file, path, bound);
    // The first bytes tell the kind; only an .xlsx package is read here.
    char head[4] = {0, 0, 0, 0};
    if (check == FileCheck::Ok && ::pread(d->file.handle(), head, sizeof head, 0) < 0)
        check = FileCheck::ReadError;
    const QByteArray kind(head, sizeof head);
    const bool xlsx = kind == QByteArray("PK\x03\x04", 4);
    // Only an .xlsx package is loaded into data; an .xls file stays on its descriptor.
    if (check == FileCheck::Ok && xlsx)
        check = readOpenFile(d->file.handle(), bound, d->data);
    if (check != FileCheck::Ok) {
        // The message is taken before Impl is replaced, because the reset also clears d->error.
        const QString error = readError(check);
        d = std::make_unique<Impl>();
        d->error = error;
        return false;
    }

    bool ok = false;
    if (xlsx) {
        d->kind = Impl::Kind::Xlsx;
        ok = d->xlsx.open(d->data);
        if (!ok)
            d->error = d->xlsx.error();
    } else if (kind == QByteArray("\xD0\xCF\x11\xE0", 4) ||
               // Excel 2 to 4 wrote the records alone, from a BOF record of any version on.
               (kind[0] == '\x09' && QByteArrayView("\x00\x02\x04\x08", 4).contains(kind[1]) && kind[3] == 0)) {
        d->kind = Impl::Kind::Xls;
        ok = d->openXls();
    } else {
        d->error = QStringLiteral("The file is not a workbook");
    }
    if (!ok) {
        // Used when the parser failed without giving a reason.
        const QString error = d->error.isEmpty() ? QStringLiteral("The workbook cannot be read") : d->error;
        d = std::make_unique<Impl>();
        d->error = error;
        return false;
    }
    // The package is already in memory, so the file is no longer needed; an .xls file keeps it for
    // the child.
    if (d->kind == Impl::Kind::Xlsx)
        d->file.close();
    d->error.clear();
    return true;
}

void WorkbookReader::close()
{
    d = std::make_unique<Impl>();
}

bool WorkbookReader::isOpen() const
{
    return d->kind != Impl::Kind::None;
}

QStringList WorkbookReader::sheetNames() const
{
    return d->sheetNames();
}

bool WorkbookReader::readSheet(const QString& name, Table& table)
{
    // Reset first, so every failure returns an empty table.
    table = Table();
    if (d->kind == Impl::Kind::None) {
        d->error = QStringLiteral("No workbook is open");
        return false;
    }
    const long index = d->findSheet(name);
    if (index < 0) {
        d->error = QStringLiteral("No sheet of that name");
        return false;
    }
    SheetBuilder builder;
    bool ok = false;
    if (d->kind == Impl::Kind::Xlsx) {
        ok = d->xlsx.readSheet(int(index), builder);
        if (!ok)
            d->error = d->xlsx.error();
    } else {
        // readXls stores its own error through Impl.
        ok = d->readXls(int(index), builder);
    }
    if (!ok)
        return false;
    builder.build(table);
    d->error.clear();
    return true;
}

QString WorkbookReader::errorString() const
{
    return d->error;
}

} // namespace platform
