/*
 * Starts a print job on the desktop's default printer. When there is no default printer, or its
 * job does not become active, the user is asked whether to save a PDF instead, picks a path, and a
 * PDF job is started there. A null result means nothing is printed.
 */
#include "platform/ui/SystemPrinter.h"

#include "platform/MessageBox.h"
#include "platform/ui/FileDialog.h"

#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>

namespace platform {

namespace {

class DefaultPrinterJob : public PrintJob
{
public:
    // The raw pointer is taken before the move, because `printer` is empty once it has been handed
    // to start().
    explicit DefaultPrinterJob(std::unique_ptr<QPrinter> printer) : m_printer(printer.get())
    {
        start(std::move(printer));
    }
    ~DefaultPrinterJob() override
    {
        // A job given up before its end sends nothing, not even the blank page it began.
        if (!finished() && isActive())
            m_printer->abort();
    }

protected:
    // Delivery counts as done unless the printer has ended in its Error state.
    bool deliver() override { return m_printer->printerState() != QPrinter::Error; }

private:
    QPrinter* m_printer; // owned by the job as its device
};

// A PDF kept in place of a print: a file that could not be written is said.
class SavedPdfJob : public PdfFileJob
{
public:
    using PdfFileJob::PdfFileJob;

protected:
    bool deliver() override
    {
        // A successful base delivery is passed on unchanged; only a failure adds the warning.
        if (PdfFileJob::deliver())
            return true;
        MessageBox::show(QStringLiteral("File PDF gagal disimpan, tidak ada yang dicetak"), QString(),
                         MessageBox::Warning);
        return false;
    }
};

} // namespace

std::unique_ptr<PrintJob> SystemPrinter::begin(const QString& documentName)
{
    if (!QPrinterInfo::defaultPrinter().isNull()) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setDocName(documentName);
        auto job = std::make_unique<DefaultPrinterJob>(std::move(printer));
        // An inactive job falls through to the PDF offer, and its destructor does not abort, since
        // the job is not active.
        if (job->isActive())
            return job;
    }

    const auto answer =
        MessageBox::show(QStringLiteral("Printer tidak ditemukan, tidak ada yang dicetak. Simpan sebagai file PDF?"),
                         QString(), MessageBox::Question, MessageBox::Yes | MessageBox::No, MessageBox::Yes);
    // Any answer other than Yes ends here, with nothing printed.
    if (answer != MessageBox::Yes)
        return nullptr;
    FileDialog::Request request;
    request.title = QStringLiteral("Simpan PDF");
    request.folder = QDir::homePath();
    request.filter = QStringLiteral("File PDF (*.pdf)");
    request.initialName = documentName + QStringLiteral(".pdf");
    request.save = true;
    QString path = FileDialog::choose(nullptr, request);
    // An empty path (no file chosen) ends with nothing printed.
    if (path.isEmpty())
        return nullptr;
    // For example, "report" becomes "report.pdf", while "Report.PDF" is kept as it is.
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    auto job = std::make_unique<SavedPdfJob>(path, documentName);
    if (job->isActive())
        return job;
    // A PDF job that never became active never reaches deliver(), so the same warning is shown
    // here.
    MessageBox::show(QStringLiteral("File PDF gagal disimpan, tidak ada yang dicetak"), QString(), MessageBox::Warning);
    return nullptr;
}

} // namespace platform
