#include "platform/workbook/XlsChild.h"

#include "platform/RegularFile.h"
#include "platform/workbook/ChildWorkbook.h"
#include "platform/workbook/Limits.h"
#include "platform/workbook/SheetBuilder.h"
#include "platform/workbook/Spawner.h"
#include "platform/workbook/XlsSample.h"

#include <QStringDecoder>

#include <cstdint>
#include <utility>

#include <openssl/evp.h>
#include <sys/stat.h>

namespace platform::workbook {

namespace {

// The answer to opening: 'Y', the count of sheets, then each name as its length
// and its characters; or 'N' and the reason, its length first.
constexpr char kListed = 'Y';
constexpr char kRefused = 'N';
// A sheet's name in the workbook's list has a count of one byte.
constexpr std::uint32_t kMaxNameChars = 255;
constexpr std::uint32_t kMaxReasonBytes = 4096;

bool sendNames(const QStringList& names, ByteSink& sink)
{
    const auto count = std::uint32_t(names.size());
    if (!sink.write(&kListed, 1) || !sink.write(&count, sizeof count))
        return false;
    for (const QString& name : names) {
        const auto length = std::uint32_t(name.size());
        if (!sink.write(&length, sizeof length) || !sink.write(name.constData(), std::size_t(length) * 2))
            return false;
    }
    return true;
}

bool sendReason(const QString& why, ByteSink& sink)
{
    const QByteArray reason = why.toUtf8().left(kMaxReasonBytes);
    const auto length = std::uint32_t(reason.size());
    return sink.write(&kRefused, 1) && sink.write(&length, sizeof length) &&
           sink.write(reason.constData(), std::size_t(length));
}

// The names, or the reason the workbook was refused, each held to what it can be.
bool receiveNames(ByteSource& source, QString& refused, QStringList& names, QString& reason)
{
    char tag = 0;
    std::uint32_t count = 0;
    if (!source.read(&tag, 1) || !source.read(&count, sizeof count))
        return false;
    if (tag == kRefused && count <= kMaxReasonBytes) {
        QByteArray why(qsizetype(count), Qt::Uninitialized);
        if (!source.read(why.data(), count))
            return false;
        reason = why.isEmpty() ? QStringLiteral("The workbook cannot be read") : QString::fromUtf8(why);
        return true;
    }
    if (tag != kListed || count > std::uint32_t(kMaxSheets)) {
        refused = QStringLiteral("The child process handed back too much");
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t length = 0;
        if (!source.read(&length, sizeof length))
            return false;
        if (length > kMaxNameChars) {
            refused = QStringLiteral("The child process handed back too much");
            return false;
        }
        QString name(qsizetype(length), Qt::Uninitialized);
        if (!source.read(name.data(), std::size_t(length) * 2))
            return false;
        names << name;
    }
    return true;
}

// What every child would otherwise load anew, loaded here once, and taken over
// by each child with the rest of this process's memory: the digests and ciphers
// an encrypted workbook is read with (loading them reads the crypto library's
// configuration from its files, which the child, shut in, may not open), and
// the converter's tables, which the text of the older workbooks is decoded by;
// and the functions a child calls into the shared libraries, bound by reading a
// sample as a child reads, which each child would otherwise look up again.
void prepareChildren()
{
    static const bool prepared = [] {
        for (const char* name : {"MD5", "SHA1", "SHA256", "SHA384", "SHA512"})
            EVP_MD_free(EVP_MD_fetch(nullptr, name, nullptr));
        for (const char* name :
             {"AES-128-ECB", "AES-192-ECB", "AES-256-ECB", "AES-128-CBC", "AES-192-CBC", "AES-256-CBC"})
            EVP_CIPHER_free(EVP_CIPHER_fetch(nullptr, name, nullptr));
        QStringDecoder("windows-1252").decode(QByteArrayView("\x80", 1));
        readSample();
        return true;
    }();
    (void)prepared;
}

// A sheet's table takes about as many bytes as the file.
std::size_t expectedAnswer(int file)
{
    struct stat st;
    return ::fstat(file, &st) == 0 && st.st_size > 0 ? std::size_t(st.st_size) : 0;
}

// The program's spawner, started first thing in main.
Spawner& programSpawner()
{
    static Spawner spawner;
    return spawner;
}

} // namespace

bool XlsChild::serve(int file, ChildChannel& channel)
{
    QByteArray bytes;
    ChildWorkbook book;
    const FileCheck read = readOpenFile(file, maxFileBytes(FileKind::Workbook), bytes);
    if (read != FileCheck::Ok)
        return sendReason(read == FileCheck::TooLarge
                              ? QStringLiteral("The file is larger than a workbook that can be read")
                              : QStringLiteral("The file cannot be read"),
                          channel);
    if (!book.open(std::move(bytes)))
        return sendReason(book.error(), channel);
    if (!sendNames(book.sheetNames(), channel))
        return false;
    // Each sheet asked for, until this process closes the workbook.
    for (std::uint32_t index = 0; channel.read(&index, sizeof index);) {
        SheetBuilder cells;
        cells.handTo(channel);
        if (!(book.readSheet(int(index), cells) ? cells.finish() : cells.refuse(book.error())))
            return false;
    }
    return true;
}

Spawner& XlsChild::spawner()
{
    return programSpawner();
}

bool XlsChild::startSpawner(QString& error)
{
    return startSpawner(programSpawner(), &XlsChild::serve, error);
}

bool XlsChild::startSpawner(Spawner& spawner, const Serve& serve, QString& error)
{
    return spawner.start(serve, &prepareChildren, error);
}

bool XlsChild::open(int file, QStringList& names, QString& error, const IsolationLimits& limits, const Serve& serve)
{
    names.clear();
    Spawner& spawner = programSpawner();
    if (!serve && spawner.running() && limits.memoryBytes == spawner.limits().memoryBytes &&
        limits.cpuSeconds == spawner.limits().cpuSeconds &&
        m_process.start(spawner, limits, file, error, expectedAnswer(file)))
        return list(true, names, error);
    // Here, when the spawner does not run, has other limits or could not start the child.
    error.clear();
    prepareChildren();
    const Serve work = serve ? serve : Serve(&XlsChild::serve);
    return list(m_process.start([file, work](ChildChannel& channel) { return work(file, channel); }, limits, {file},
                                error, expectedAnswer(file)),
                names, error);
}

bool XlsChild::open(Spawner& spawner, int file, QStringList& names, QString& error, const IsolationLimits& limits)
{
    names.clear();
    const bool started = m_process.start(spawner, limits, file, error, expectedAnswer(file));
    if (!started && error.isEmpty())
        error = QStringLiteral("No child process could be started");
    return list(started, names, error);
}

bool XlsChild::list(bool started, QStringList& names, QString& error)
{
    QString reason;
    const bool listed = started && m_process.receive(
                                       [&names, &reason](ByteSource& source, QString& refused) {
                                           return receiveNames(source, refused, names, reason);
                                       },
                                       error);
    if (listed && reason.isEmpty())
        return true;
    if (listed)
        error = reason;
    names.clear();
    m_process.stop();
    return false;
}

bool XlsChild::readSheet(int index, SheetBuilder& builder, QString& error)
{
    const auto asked = std::uint32_t(index);
    bool refused = false;
    const bool received =
        m_process.request(&asked, sizeof asked, error) && m_process.receive(
                                                              [&builder, &refused](ByteSource& source, QString& why) {
                                                                  if (builder.readFrom(source))
                                                                      return true;
                                                                  // The parser's refusal: the child reads on.
                                                                  refused = builder.refused();
                                                                  why = builder.error();
                                                                  return refused;
                                                              },
                                                              error);
    if (received && refused) {
        error = builder.error().isEmpty() ? QStringLiteral("The workbook cannot be read") : builder.error();
        return false;
    }
    return received;
}

} // namespace platform::workbook
