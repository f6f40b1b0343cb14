// Prints every sheet of a workbook as the reader gives it, for comparing the
// reader with other spreadsheet readers on many files at once:
//     #sheet<TAB>NAME        for each sheet, then its header row and each row below it,
//     cell<TAB>cell...       with backslash, tab, CR and LF in a cell written \\ \t \r \n
//     #refused               in place of the rows of a sheet that was refused
//     #open refused          alone, for a file refused whole
// Exits 0 when every sheet was read, 1 when the file or a sheet was refused.
// With -e the reasons go to standard error.

#include "platform/WorkbookReader.h"
#include "platform/workbook/XlsChild.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <cstring>

namespace {

QByteArray escaped(QStringView cell)
{
    QString out;
    out.reserve(cell.size());
    for (QChar c : cell) {
        switch (c.unicode()) {
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        default:
            out += c;
        }
    }
    return out.toUtf8();
}

void line(const QList<QByteArray>& cells)
{
    const QByteArray joined = cells.isEmpty() ? QByteArray() : [&] {
        QByteArray all = cells.front();
        for (qsizetype i = 1; i < cells.size(); ++i)
            all += '\t' + cells[i];
        return all;
    }();
    std::fwrite(joined.constData(), 1, std::size_t(joined.size()), stdout);
    std::fputc('\n', stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    // As the program reads: by a child of the spawner made first.
    QString noSpawner;
    platform::workbook::XlsChild::startSpawner(noSpawner);
    QCoreApplication app(argc, argv);
    const bool reasons = argc == 3 && std::strcmp(argv[1], "-e") == 0;
    if (argc != 2 && !reasons) {
        std::fprintf(stderr, "usage: tamrivo-dump-workbook [-e] <workbook>\n");
        return 2;
    }
    platform::WorkbookReader reader;
    if (!reader.open(QString::fromLocal8Bit(argv[argc - 1]))) {
        std::puts("#open refused");
        if (reasons)
            std::fprintf(stderr, "%s\n", qPrintable(reader.errorString()));
        return 1;
    }
    int status = 0;
    for (const QString& name : reader.sheetNames()) {
        std::printf("#sheet\t%s\n", escaped(name).constData());
        platform::WorkbookReader::Table table;
        if (!reader.readSheet(name, table)) {
            std::puts("#refused");
            if (reasons)
                std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(reader.errorString()));
            status = 1;
            continue;
        }
        if (table.columns.isEmpty())
            continue;
        QList<QByteArray> cells;
        for (const QString& column : table.columns)
            cells << escaped(column);
        line(cells);
        for (std::size_t r = 0; r < table.rows.size(); ++r) {
            cells.clear();
            for (int c = 0; c < table.rows.width(); ++c)
                cells << escaped(table.rows.view(r, c));
            line(cells);
        }
    }
    return status;
}
