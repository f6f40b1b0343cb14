#include "platform/WorkbookReader.h"

#include "platform/RegularFile.h"
#include "platform/workbook/Isolated.h"
#include "platform/workbook/Limits.h"
#include "platform/workbook/SheetBuilder.h"
#include "platform/workbook/XlsWorkbook.h"
#include "platform/workbook/XlsxPackage.h"

#include <cstring>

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
    // ends that process, not the program.
    bool openXls()
    {
        const QByteArray file = data;
        QByteArray out;
        const bool ran = runIsolated(
            [&file] {
                XlsWorkbook book;
                const bool ok = book.open(file);
                return tagged(ok, ok ? packNames(book.sheetNames()) : QByteArray(), book.error());
            },
            IsolationLimits(), out, error);
        QByteArray payload;
        if (!ran || !untag(out, payload, error))
            return false;
        if (!unpackNames(payload, xlsSheets)) {
            error = QStringLiteral("The workbook cannot be read");
            return false;
        }
        return true;
    }

    // The cells come over from the child as it reads them, into the builder's own
    // storage: neither side holds them twice, and the child not at all.
    bool readXls(int index, SheetBuilder& builder)
    {
        const QByteArray file = data;
        bool read = false;
        const bool ran = runIsolated(
            [&file, index](ByteSink& sink) {
                XlsWorkbook book;
                if (book.open(file)) {
                    SheetBuilder cells;
                    if (!sink.write("Y", 1))
                        return false;
                    cells.handTo(sink);
                    return book.readSheet(index, cells) ? cells.finish() : cells.refuse(book.error());
                }
                const QByteArray why = book.error().toUtf8().left(kMaxReason);
                const auto length = quint32(why.size());
                return sink.write("N", 1) && sink.write(&length, sizeof length) && sink.write(why.constData(), length);
            },
            [this, &builder, &read](ByteSource& source, QString& refused) {
                char tag = 0;
                if (!source.read(&tag, 1))
                    return false;
                if (tag == 'Y') {
                    read = builder.readFrom(source);
                    if (!read && builder.refused()) {
                        error =
                            builder.error().isEmpty() ? QStringLiteral("The workbook cannot be read") : builder.error();
                        return true;
                    }
                    refused = builder.error();
                    return read;
                }
                quint32 length = 0;
                if (tag != 'N' || !source.read(&length, sizeof length) || length > quint32(kMaxReason))
                    return false;
                QByteArray why(qsizetype(length), Qt::Uninitialized);
                if (!source.read(why.data(), length))
                    return false;
                error = why.isEmpty() ? QStringLiteral("The workbook cannot be read") : QString::fromUtf8(why);
                return true;
            },
            IsolationLimits(), error);
        return ran && read;
    }
};

WorkbookReader::WorkbookReader() : d(std::make_unique<Impl>()) {}

WorkbookReader::~WorkbookReader() = default;

bool WorkbookReader::open(const QString& path)
{
    d = std::make_unique<Impl>();
    switch (readRegularFile(path, maxFileBytes(FileKind::Workbook), d->data)) {
    case FileCheck::Ok:
        break;
    case FileCheck::TooLarge:
        d->error = QStringLiteral("The file is larger than a workbook that can be read");
        return false;
    case FileCheck::CannotOpen:
    case FileCheck::NotRegular: // a pipe or a device would block the open or never end
        d->error = QStringLiteral("The file cannot be opened");
        return false;
    case FileCheck::ReadError:
    case FileCheck::Stopped:
        d->error = QStringLiteral("The file cannot be read");
        return false;
    }

    bool ok = false;
    if (d->data.startsWith(QByteArray("PK\x03\x04", 4))) {
        d->kind = Impl::Kind::Xlsx;
        ok = d->xlsx.open(d->data);
        if (!ok)
            d->error = d->xlsx.error();
    } else if (d->data.startsWith(QByteArray("\xD0\xCF\x11\xE0", 4))) {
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
