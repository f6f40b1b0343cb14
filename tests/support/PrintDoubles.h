#pragma once

#include "platform/Clipboard.h"
#include "platform/Printer.h"
#include "support/ServiceSlot.h"

#include <QDir>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace testing {

// Prints into PDF files in a temporary folder, one per document, and records
// them; refuse() makes it behave as a desktop without a printer whose user
// chose not to keep a PDF.
class RecordingPrinter : public platform::Printer::Service
{
public:
    RecordingPrinter() : m_slot(this) {}

    std::unique_ptr<platform::PrintJob> begin(const QString& documentName) override
    {
        names << documentName;
        if (m_refuse)
            return nullptr;
        const QString path =
            QDir(m_dir.path()).absoluteFilePath(QStringLiteral("print-%1.pdf").arg(documents.size() + 1));
        documents << path;
        return std::make_unique<platform::PdfFileJob>(path, documentName);
    }

    void refuse(bool on = true) { m_refuse = on; }

    QStringList names;     // every document asked for
    QStringList documents; // the files of the documents started

private:
    QTemporaryDir m_dir;
    bool m_refuse = false;
    ServiceSlot<platform::Printer> m_slot;
};

// The text of a PDF as pdftotext lays it out; empty when it cannot be read.
inline QString pdfText(const QString& path, bool layout = true)
{
    QProcess p;
    QStringList args;
    if (layout)
        args << QStringLiteral("-layout");
    args << path << QStringLiteral("-");
    p.start(QStringLiteral("pdftotext"), args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The number of pages of a PDF; -1 when it cannot be read.
inline int pdfPages(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return -1;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

// A page of a PDF as a picture at the given resolution (96: one pixel per
// screen pixel); a null picture when it cannot be rendered.
inline QImage pdfPageImage(const QString& path, int page = 1, int dpi = 96)
{
    QTemporaryDir dir;
    const QString base = QDir(dir.path()).absoluteFilePath(QStringLiteral("page"));
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                         QString::number(page), QStringLiteral("-l"), QString::number(page),
                                         QStringLiteral("-png"), QStringLiteral("-singlefile"), path, base});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QImage();
    return QImage(base + QStringLiteral(".png"));
}

// Records the pictures put on the clipboard.
class RecordingClipboard : public platform::Clipboard::Service
{
public:
    RecordingClipboard() : m_slot(this) {}
    bool setImage(const QImage& image) override
    {
        images << image;
        return !m_fail;
    }
    void fail(bool on = true) { m_fail = on; }
    QList<QImage> images;

private:
    bool m_fail = false;
    ServiceSlot<platform::Clipboard> m_slot;
};

} // namespace testing
