#pragma once

// Workbooks as the reader's tests read them: every cell of a workbook as a line
// of text, to compare with what another reader or a kept file says; and every
// workbook a test makes kept for the fuzzer.

#include "platform/WorkbookReader.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>

#include <minizip/zip.h>

namespace testing {

using namespace Qt::Literals::StringLiterals;

// Every workbook a test makes is also a seed for the fuzzer, when it asks for them.
inline void keepSeed(const QString& path)
{
    const QString corpus = qEnvironmentVariable("REGISTER_FUZZ_CORPUS");
    if (corpus.isEmpty() || !QDir().mkpath(corpus))
        return;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly) || in.size() > 1024 * 1024)
        return;
    const QByteArray bytes = in.readAll();
    const QString name = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
    QFile out(QDir(corpus).filePath(name));
    if (out.open(QIODevice::WriteOnly))
        out.write(bytes);
}

// An .xlsx package of the parts given, by name and content, in that order; kept as a seed.
using Parts = QList<QPair<QByteArray, QByteArray>>;

inline QString writeZip(const QString& path, const Parts& parts)
{
    zipFile zip = zipOpen64(path.toUtf8().constData(), 0);
    for (const auto& [name, content] : parts) {
        zipOpenNewFileInZip(zip, name.constData(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION);
        zipWriteInFileInZip(zip, content.constData(), unsigned(content.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    keepSeed(path);
    return path;
}

// A workbook's cells as the reader gives them, one line each: "= name" opens a
// sheet, "A1<tab>text" is a cell holding a value (the header row's too, a column
// named by its place aside), with backslash, tab, line feed and carriage return
// escaped; "!" stands for a workbook or sheet refused, the reason after it.
inline QString selBuku(const QString& path)
{
    auto escaped = [](QStringView text) {
        QString out;
        for (QChar c : text) {
            if (c == u'\\')
                out += u"\\\\"_s;
            else if (c == u'\t')
                out += u"\\t"_s;
            else if (c == u'\n')
                out += u"\\n"_s;
            else if (c == u'\r')
                out += u"\\r"_s;
            else if (c.unicode() < 0x20)
                out += u"\\u%1"_s.arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
        return out;
    };
    auto place = [](int row, int column) {
        QString letters;
        for (int c = column + 1; c > 0; c = (c - 1) / 26)
            letters.prepend(QChar(u'A' + (c - 1) % 26));
        return letters + QString::number(row + 1);
    };
    QString out;
    platform::WorkbookReader reader;
    if (!reader.open(path))
        return u"! "_s + reader.errorString() + u'\n';
    for (const QString& name : reader.sheetNames()) {
        out += u"= "_s + escaped(name) + u'\n';
        platform::WorkbookReader::Table t;
        if (!reader.readSheet(name, t)) {
            out += u"! "_s + reader.errorString() + u'\n';
            continue;
        }
        for (int c = 0; c < t.columns.size(); ++c)
            if (t.columns[c] != u"F%1"_s.arg(c + 1))
                out += place(t.headerRow, c) + u'\t' + escaped(t.columns[c]) + u'\n';
        for (std::size_t r = 0; r < t.rows.size(); ++r)
            for (int c = 0; c < t.rows.width(); ++c)
                if (!t.rows.view(r, c).isEmpty())
                    out += place(t.headerRow + 1 + int(r), c) + u'\t' + escaped(t.rows.view(r, c)) + u'\n';
    }
    return out;
}

} // namespace testing
