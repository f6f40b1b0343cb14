#include "platform/WorkbookReader.h"

#include "platform/RegularFile.h"
#include "platform/workbook/Isolated.h"
#include "platform/workbook/Limits.h"
#include "platform/workbook/SheetBuilder.h"
#include "platform/workbook/XlsWorkbook.h"
#include "platform/workbook/XlsxPackage.h"

#include <QFile>

#include <cstring>

#include <unistd.h>

namespace platform {

using namespace workbook;

namespace {

// The longest reason for a refusal a child process hands back.
constexpr int kMaxReason = 4096;

// Sheet names as a child process hands them over: a count, then each name's length and characters.
QByteArray packNames(const QStringList& names)
{
    QByteArray out;
    const quint32 count = quint32(names.size());
    out.append(reinterpret_cast<const char*>(&count), sizeof count);
    for (const QString& n : names) {
        const quint32 length = quint32(n.size());
        out.append(reinterpret_cast<const char*>(&length), sizeof length);
        out.append(reinterpret_cast<const char*>(n.constData()), n.size() * 2);
    }
    return out;
}

bool unpackNames(const QByteArray& in, QStringList& names)
{
    names.clear();
    qsizetype at = 0;
    auto take = [&](quint32& v) {
        if (in.size() - at < qsizetype(sizeof v))
            return false;
        std::memcpy(&v, in.constData() + at, sizeof v);
        at += qsizetype(sizeof v);
        return true;
    };
    quint32 count = 0;
    if (!take(count) || count > quint32(kMaxSheets))
        return false;
    for (quint32 i = 0; i < count; ++i) {
        quint32 length = 0;
        if (!take(length) || in.size() - at < qsizetype(length) * 2)
            return false;
        QString name(qsizetype(length), Qt::Uninitialized);
        std::memcpy(name.data(), in.constData() + at, std::size_t(length) * 2);
        at += qsizetype(length) * 2;
        names << name;
    }
    return at == in.size();
}

// Why a workbook's file was not read.
QString readError(FileCheck check)
{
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

// What the child process says before its result: the read worked, or why not.
QByteArray tagged(bool ok, const QByteArray& payload, const QString& error)
{
    return ok ? QByteArray(1, 'Y') + payload : QByteArray(1, 'N') + error.toUtf8();
}

bool untag(const QByteArray& in, QByteArray& payload, QString& error)
{
    if (in.startsWith('Y')) {
        payload = in.mid(1);
        return true;
    }
    error = in.startsWith('N') ? QString::fromUtf8(in.mid(1)) : QStringLiteral("The workbook cannot be read");
    return false;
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

    // The legacy format is parsed in a child process: a file that breaks the parser
    // ends that process, not the program. The child reads the file itself, from
    // the descriptor opened here, and the one that lists the sheets stays to read
    // the first sheet asked for, with the workbook open already; each later sheet
    // is read by a child of its own.
    QFile file;
    std::unique_ptr<IsolatedProcess> xlsChild;
    // Room for the first sheet's table, made while the child reads the workbook:
    // the table of a sheet takes about as many bytes as the file.
    std::unique_ptr<SheetBuilder::Room> room;

    // Starts a child that reads the file, opens the workbook and lists its
    // sheets, then reads the sheet it is asked for; with room wanted, room for
    // the table is made meanwhile.
    bool startXls(QStringList& names, bool roomWanted)
    {
        const int fd = file.handle();
        xlsChild = std::make_unique<IsolatedProcess>();
        if (!xlsChild->start(
                [fd](ByteSource& requests, ByteSink& results) {
                    QByteArray bytes;
                    XlsWorkbook book;
                    const FileCheck read = readOpenFile(fd, maxFileBytes(FileKind::Workbook), bytes);
                    const bool ok = read == FileCheck::Ok && book.open(bytes);
                    const QByteArray answer = tagged(ok, ok ? packNames(book.sheetNames()) : QByteArray(),
                                                     read == FileCheck::Ok ? book.error() : readError(read));
                    const quint64 size = quint64(answer.size());
                    if (!results.write(&size, sizeof size) || !results.write(answer.constData(), std::size_t(size)))
                        return false;
                    quint32 index = 0;
                    if (!ok || !requests.read(&index, sizeof index))
                        return true; // nothing asked for
                    return sendSheet(book, int(index), results);
                },
                IsolationLimits(), error)) {
            xlsChild.reset();
            return false;
        }
        if (roomWanted) {
            room = std::make_unique<SheetBuilder::Room>(std::size_t(file.size()));
            while (!xlsChild->answered() && room->step()) {
            }
        }
        QByteArray out;
        const bool ran = xlsChild->receive(
            [&out](ByteSource& source, QString& refused) {
                quint64 size = 0;
                if (!source.read(&size, sizeof size))
                    return false;
                if (size > quint64(IsolationLimits().outputBytes)) {
                    refused = QStringLiteral("The child process handed back too much");
                    return false;
                }
                out.resize(qsizetype(size));
                return source.read(out.data(), std::size_t(size));
            },
            error);
        QByteArray payload;
        if (!ran || !untag(out, payload, error)) {
            xlsChild.reset();
            return false;
        }
        if (!unpackNames(payload, names)) {
            xlsChild.reset();
            error = QStringLiteral("The workbook cannot be read");
            return false;
        }
        return true;
    }

    bool openXls() { return startXls(xlsSheets, true); }

    // A sheet's cells, handed over as they are read, or why the sheet is refused.
    static bool sendSheet(XlsWorkbook& book, int index, ByteSink& sink)
    {
        SheetBuilder cells;
        if (!sink.write("Y", 1))
            return false;
        cells.handTo(sink);
        return book.readSheet(index, cells) ? cells.finish() : cells.refuse(book.error());
    }

    // The cells come over from the child as it reads them, into the builder's own
    // storage: neither side holds them twice, and the child not at all.
    bool receiveSheet(ByteSource& source, QString& refused, SheetBuilder& builder, bool& read)
    {
        char tag = 0;
        if (!source.read(&tag, 1))
            return false;
        if (tag != 'Y')
            return false;
        read = builder.readFrom(source, room.get());
        room.reset();
        if (!read && builder.refused()) {
            error = builder.error().isEmpty() ? QStringLiteral("The workbook cannot be read") : builder.error();
            return true;
        }
        refused = builder.error();
        return read;
    }

    bool readXls(int index, SheetBuilder& builder)
    {
        const auto asked = quint32(index);
        std::unique_ptr<IsolatedProcess> child = std::move(xlsChild);
        // A later sheet, or the first once the child waiting for it has gone, is
        // read by a child of its own, which reads the workbook anew: it must
        // still hold the sheets it held when it was opened.
        if (!child || !child->request(&asked, sizeof asked)) {
            QStringList names;
            if (!startXls(names, false))
                return false;
            child = std::move(xlsChild);
            if (names != xlsSheets) {
                error = QStringLiteral("The workbook has changed since it was opened");
                return false;
            }
            child->request(&asked, sizeof asked); // a child gone shows in what it hands back
        }
        bool read = false;
        return child->receive(
                   [this, &builder, &read](ByteSource& source, QString& refused) {
                       return receiveSheet(source, refused, builder, read);
                   },
                   error) &&
               child->finish(error) && read;
    }
};

WorkbookReader::WorkbookReader() : d(std::make_unique<Impl>()) {}

WorkbookReader::~WorkbookReader() = default;

bool WorkbookReader::open(const QString& path)
{
    d = std::make_unique<Impl>();
    const qint64 bound = maxFileBytes(FileKind::Workbook);
    FileCheck check = openRegularFile(d->file, path, bound);
    // The first bytes tell the kind; only an .xlsx package is read here.
    char head[4] = {0, 0, 0, 0};
    if (check == FileCheck::Ok && ::pread(d->file.handle(), head, sizeof head, 0) < 0)
        check = FileCheck::ReadError;
    const QByteArray kind(head, sizeof head);
    const bool xlsx = kind == QByteArray("PK\x03\x04", 4);
    if (check == FileCheck::Ok && xlsx)
        check = readOpenFile(d->file.handle(), bound, d->data);
    if (check != FileCheck::Ok) {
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
        const QString error = d->error.isEmpty() ? QStringLiteral("The workbook cannot be read") : d->error;
        d = std::make_unique<Impl>();
        d->error = error;
        return false;
    }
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
