/*
 * Builds an .xlsx file with libxlsxwriter. The constructor prepares a private folder, creates a
 * new file under a random name and opens a workbook on it with one worksheet and a bold blue
 * header format. The write methods add cells and record an estimated width for each column in
 * Impl::widths. finish() applies those widths, writes the file and limits it to its owner. Until
 * finish() succeeds, the destructor frees the workbook and deletes the file. The output folder is
 * one static value shared by every writer; empty means the default.
 */
#include "platform/SpreadsheetWriter.h"

#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// Set by setOutputFolder and read by every writer built after it; empty selects defaultFolder().
QString g_outputFolder;

QString defaultFolder()
{
    // writableLocation can be empty, and the temp folder is used then; the result is
    // <base>/<organisation>/ekspor.
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    return QDir(base).filePath(SettingsStore::organisationName() + QStringLiteral("/ekspor"));
}

// The folder exists, is ours, is a real folder (no link) and only we may enter it.
bool preparePrivateFolder(const QString& folder)
{
    const QFileInfo info(folder);
    // mkpath makes the parent folders with default permissions; only the last level is created as
    // 0700 by mkdir below.
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    const QByteArray native = QFile::encodeName(folder);
    // EEXIST is accepted because an existing folder is still checked by lstat below.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st;
    // lstat does not follow links, so a symbolic link at this path fails S_ISDIR; a folder owned
    // by another user fails the uid test.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    // The 07777 mask also covers the setuid, setgid and sticky bits, so any extra bit triggers
    // chmod to exactly 0700.
    if ((st.st_mode & 07777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        return false;
    return true;
}

// Column widths in the spreadsheet's units (about one digit of the default font).
double estimatedWidth(qsizetype characters, SpreadsheetWriter::Style style)
{
    const double factor = style == SpreadsheetWriter::Style::Header ? 1.1 : 1.0;
    // With 10 characters, plain gives 11.5 and header gives 12.5; 0 characters gives 1.5, raised
    // to 2; very long texts stop at 255.
    return qBound(2.0, double(characters) * factor + 1.5, 255.0);
}

} // namespace

// Each line runs up to a '\n' or to the end. "ab\ncde" gives 3, "ab\n" gives max(2, 0) = 2, and an
// empty text gives 0.
qsizetype SpreadsheetWriter::longestLine(QStringView text)
{
    qsizetype longest = 0;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        const qsizetype length = (end < 0 ? text.size() : end) - start;
        longest = std::max(longest, length);
        if (end < 0)
            return longest;
        start = end + 1;
    }
}

struct SpreadsheetWriter::Impl
{
    QString path;
    // The pointers given to workbook_new_opt point into these two arrays, so they stay in Impl for
    // the writer's whole life.
    QByteArray nativePath;
    QByteArray tmpdir;
    lxw_workbook* workbook = nullptr;
    lxw_worksheet* worksheet = nullptr;
    lxw_format* header = nullptr;
    // Estimated width per column index; 0 for a column never written, and finish() skips those.
    std::vector<double> widths;
    QStringEncoder encoder{QStringEncoder::Utf8};
    // Reused by every write() call and resized to fit each value.
    QByteArray buffer;
    // Set only when finish() succeeds; it keeps the file from the destructor and makes path()
    // return it.
    bool finished = false;

    // Frees the workbook without writing it and deletes the file the constructor created; used by
    // constructor failure, finish failure and the destructor.
    void discard()
    {
        if (workbook)
            lxw_workbook_free(workbook);
        workbook = nullptr;
        worksheet = nullptr;
        if (!path.isEmpty())
            QFile::remove(path);
    }
};

// Any failing step leaves worksheet null, so isOpen() is false and every write method returns at
// once.
SpreadsheetWriter::SpreadsheetWriter(const QString& baseName, const Options& options) : d(std::make_unique<Impl>())
{
    const QString folder = outputFolder();
    if (!preparePrivateFolder(folder))
        return;

    // The file is made here, new (O_EXCL) and 0600, under a random name; the
    // library then writes into it.
    QTemporaryFile file(QDir(folder).filePath(baseName + QStringLiteral("-XXXXXXXX.xlsx")));
    // The file must outlive this QTemporaryFile so the library can write to its path; close() only
    // releases the handle.
    file.setAutoRemove(false);
    if (!file.open())
        return;
    d->path = file.fileName();
    file.close();
    d->nativePath = QFile::encodeName(d->path);
    d->tmpdir = QFile::encodeName(folder);

    lxw_workbook_options lxwOptions{};
    lxwOptions.constant_memory = options.constantMemory ? LXW_TRUE : LXW_FALSE;
    // Places the library's own temporary files in the same private folder.
    lxwOptions.tmpdir = d->tmpdir.data();
    d->workbook = workbook_new_opt(d->nativePath.constData(), &lxwOptions);
    if (d->workbook)
        d->worksheet = workbook_add_worksheet(d->workbook, "Sheet1");
    // A null workbook also leaves worksheet null; discard then removes the empty file, and path is
    // cleared.
    if (!d->worksheet) {
        d->discard();
        d->path.clear();
        return;
    }
    d->header = workbook_add_format(d->workbook);
    format_set_bold(d->header);
    format_set_font_color(d->header, LXW_COLOR_BLUE);
}

SpreadsheetWriter::~SpreadsheetWriter()
{
    if (!d->finished)
        d->discard();
}

bool SpreadsheetWriter::isOpen() const
{
    return d->worksheet != nullptr;
}

QStringView SpreadsheetWriter::fitCell(QStringView text)
{
    if (text.size() <= maxCellLength)
        return text;
    qsizetype length = maxCellLength;
    // If character 32766 (0-based) is a high surrogate, the cut happens before it, so 32766
    // characters are kept.
    if (text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

void SpreadsheetWriter::write(int row, int column, QStringView text, Style style)
{
    if (!d->worksheet || text.isEmpty())
        return;
    text = fitCell(text);
    // One buffer for every cell: no allocation per value.
    d->buffer.resize(d->encoder.requiredSpace(text.size()) + 1);
    char* end = d->encoder.appendToBuffer(d->buffer.data(), text);
    *end = '\0';
    // Only a text longer than the widest so far can widen the column: its lines are looked at then.
    const std::size_t c = std::size_t(column);
    // text.size() is at least as long as the longest line, so if even that estimate is not wider,
    // no line is; 0 skips the line scan and writeUtf8 measures one character.
    const bool wider = column >= 0 && (c >= d->widths.size() || estimatedWidth(text.size(), style) > d->widths[c]);
    writeUtf8(row, column, d->buffer.constData(), wider ? longestLine(text) : 0, style);
}

void SpreadsheetWriter::writeUtf8(int row, int column, const char* text, qsizetype longest, Style style)
{
    // A null or empty text, or a negative row or column, is ignored. A failed library write leaves
    // widths unchanged.
    if (!d->worksheet || !text || !*text || row < 0 || column < 0)
        return;
    if (worksheet_write_string(d->worksheet, lxw_row_t(row), lxw_col_t(column), text,
                               style == Style::Header ? d->header : nullptr) != LXW_NO_ERROR)
        return;
    if (std::size_t(column) >= d->widths.size())
        d->widths.resize(std::size_t(column) + 1, 0.0);
    double& width = d->widths[std::size_t(column)];
    width = std::max(width, estimatedWidth(std::max<qsizetype>(longest, 1), style));
}

void SpreadsheetWriter::writeNumber(int row, int column, double value, Style style)
{
    if (!d->worksheet || row < 0 || column < 0)
        return;
    if (worksheet_write_number(d->worksheet, lxw_row_t(row), lxw_col_t(column), value,
                               style == Style::Header ? d->header : nullptr) != LXW_NO_ERROR)
        return;
    if (std::size_t(column) >= d->widths.size())
        d->widths.resize(std::size_t(column) + 1, 0.0);
    double& width = d->widths[std::size_t(column)];
    // 1234.5 prints as "1234.5", which is 6 characters and gives a width of 7.5.
    width = std::max(width, estimatedWidth(QString::number(value, 'g', 15).size(), style));
}

void SpreadsheetWriter::writeBlank(int row, int column, Style style)
{
    // Plain blanks are skipped because only the header style has a reason to mark an empty cell.
    if (!d->worksheet || row < 0 || column < 0 || style == Style::Plain)
        return;
    worksheet_write_blank(d->worksheet, lxw_row_t(row), lxw_col_t(column), d->header);
}

bool SpreadsheetWriter::finish()
{
    // False when the constructor failed or finish() already succeeded.
    if (!d->workbook || d->finished)
        return false;
    for (std::size_t c = 0; c < d->widths.size(); ++c) {
        if (d->widths[c] > 0)
            worksheet_set_column(d->worksheet, lxw_col_t(c), lxw_col_t(c), d->widths[c], nullptr);
    }
    const lxw_error error = workbook_close(d->workbook); // frees the workbook whatever the outcome
    d->workbook = nullptr;
    d->worksheet = nullptr;
    // The workbook is already freed and nulled here, so discard only deletes the file.
    if (error != LXW_NO_ERROR) {
        d->discard();
        return false;
    }
    QFile::setPermissions(d->path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    d->finished = true;
    return true;
}

QString SpreadsheetWriter::path() const
{
    return d->finished ? d->path : QString();
}

QString SpreadsheetWriter::outputFolder()
{
    return g_outputFolder.isEmpty() ? defaultFolder() : g_outputFolder;
}

void SpreadsheetWriter::setOutputFolder(const QString& folder)
{
    g_outputFolder = folder;
}

} // namespace platform
