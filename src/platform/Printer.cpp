/*
 * A PrintJob owns a paged device and a painter begun on it; finish() ends the painter once, then
 * calls deliver(), which PdfFileJob overrides to write its in-memory PDF in one atomic replace.
 * Printer hands out jobs from the installed service, or from a fallback that gives none.
 * TextPrinter keeps a print position in device pixels on a job and starts a new page when a line
 * runs out of room.
 */
#include "platform/Printer.h"

#include "platform/AtomicFile.h"

#include <QBuffer>
#include <QDebug>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace platform {

PrintJob::PrintJob() = default;

PrintJob::PrintJob(std::unique_ptr<QPagedPaintDevice> device)
{
    start(std::move(device));
}

void PrintJob::start(std::unique_ptr<QPagedPaintDevice> device)
{
    // The painter exists even without a device, so painter() and isActive() always have one; begin
    // is skipped on a null device, which leaves it inactive.
    m_device = std::move(device);
    m_painter = std::make_unique<QPainter>();
    if (m_device)
        m_painter->begin(m_device.get());
}

PrintJob::~PrintJob()
{
    // Ending an unfinished job only ends the painter; deliver() never runs, so a PDF job writes no
    // file.
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

bool PrintJob::isActive() const
{
    return !m_finished && m_painter && m_painter->isActive();
}

QPainter& PrintJob::painter()
{
    return *m_painter;
}

QPagedPaintDevice& PrintJob::device()
{
    return *m_device;
}

QRect PrintJob::pageRect() const
{
    return QRect(0, 0, m_device->width(), m_device->height());
}

qreal PrintJob::scale() const
{
    // At 600 dpi this is 6.25, and pixelsPerTwip is 6.25 / 15, about 0.417, which is 600 pixels
    // over 1440 twips.
    return m_device->logicalDpiY() / 96.0;
}

bool PrintJob::newPage()
{
    return isActive() && m_device->newPage();
}

void PrintJob::drawPicture(const QImage& image, QPoint topLeftTwips)
{
    if (!isActive() || image.isNull())
        return;
    const qreal s = scale();
    // The position is in twips and the size in screen pixels: a picture 96 pixels wide at 600 dpi
    // prints 600 device pixels wide, one inch.
    const QRectF target(topLeftTwips.x() * pixelsPerTwip(), topLeftTwips.y() * pixelsPerTwip(), image.width() * s,
                        image.height() * s);
    m_painter->drawImage(target, image);
}

bool PrintJob::finish()
{
    // A second finish() returns false and never delivers twice; a painter that never started still
    // marks the job finished.
    if (m_finished)
        return false;
    m_finished = true;
    if (!m_painter || !m_painter->isActive())
        return false;
    if (!m_painter->end())
        return false;
    return deliver();
}

PdfFileJob::PdfFileJob(const QString& path, const QString& documentName) : m_path(path)
{
    // The PDF grows in a buffer that the writer comes to own, so the path is untouched until
    // deliver().
    m_buffer = new QBuffer;
    m_buffer->open(QIODevice::WriteOnly);
    auto writer = std::make_unique<QPdfWriter>(m_buffer);
    m_buffer->setParent(writer.get());
    writer->setTitle(documentName);
    writer->setCreator(QStringLiteral("QUENDAL-1A"));
    writer->setResolution(600);
    // A4 with the unprintable edge of an ordinary office printer.
    writer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(6.35, 6.35, 6.35, 6.35), QPageLayout::Millimeter));
    start(std::move(writer));
}

bool PdfFileJob::deliver()
{
    return writeFileAtomically(m_path, m_buffer->data());
}

namespace {

class LogOnlyPrinter : public Printer::Service
{
public:
    std::unique_ptr<PrintJob> begin(const QString& documentName) override
    {
        qWarning().noquote() << "not printed (no printer service):" << documentName;
        return nullptr;
    }
};

LogOnlyPrinter g_fallback;
Printer::Service* g_service = nullptr;

} // namespace

std::unique_ptr<PrintJob> Printer::begin(const QString& documentName)
{
    return (g_service ? g_service : &g_fallback)->begin(documentName);
}

void Printer::setService(Service* service)
{
    g_service = service;
}

Printer::Service* Printer::service()
{
    return g_service ? g_service : &g_fallback;
}

TextPrinter::TextPrinter(PrintJob& job) : m_job(job)
{
    setFont(QStringLiteral("Arial"), 10);
}

void TextPrinter::setFont(const QString& family, qreal pointSize)
{
    m_font = QFont(family);
    m_font.setPointSizeF(pointSize);
    applyFont();
}

void TextPrinter::setBold(bool on)
{
    m_font.setBold(on);
    applyFont();
}

void TextPrinter::setItalic(bool on)
{
    m_font.setItalic(on);
    applyFont();
}

void TextPrinter::applyFont()
{
    if (m_job.isActive()) {
        m_job.painter().setFont(m_font);
        m_job.painter().setPen(Qt::black);
    }
}

int TextPrinter::columnWidth() const
{
    return qMax(1, QFontMetrics(m_font, &m_job.device()).averageCharWidth());
}

int TextPrinter::lineHeight() const
{
    return qMax(1, QFontMetrics(m_font, &m_job.device()).height());
}

void TextPrinter::printAt(int column, QStringView text)
{
    // Columns count from 1. With an average character width of 50, column 3 starts at x 100;
    // column 0 acts as column 1.
    const int x = (qMax(column, 1) - 1) * columnWidth();
    if (m_x > x)
        nextLine();
    m_x = x;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        QStringView piece = text.mid(start, end < 0 ? -1 : end - start);
        // A CR LF pair counts as one break, so Windows line endings leave no stray character.
        if (piece.endsWith(QLatin1Char('\r')))
            piece.chop(1);
        drawPiece(piece);
        if (end < 0)
            break;
        nextLine();
        m_x = x;
        start = end + 1;
    }
}

void TextPrinter::print(QStringView text)
{
    drawPiece(text);
}

void TextPrinter::endLine()
{
    nextLine();
}

void TextPrinter::drawPiece(QStringView piece)
{
    if (!m_job.isActive())
        return;
    // A line that would pass the bottom of the page goes to the next page.
    if (m_y > 0 && m_y + lineHeight() > m_job.pageRect().height()) {
        // Requiring m_y above zero stops a line taller than the page from breaking page after
        // page. A failed newPage is not counted, yet m_y still returns to the top.
        if (m_job.newPage())
            ++m_pages;
        m_y = 0;
        applyFont();
    }
    const QString text = piece.toString();
    if (!text.isEmpty()) {
        const QFontMetrics fm(m_font, &m_job.device());
        // Text is drawn from its baseline, so the ascent is added to put the top of the line at
        // m_y.
        m_job.painter().drawText(QPoint(m_x, m_y + fm.ascent()), text);
        m_x += fm.horizontalAdvance(text);
    }
}

void TextPrinter::nextLine()
{
    m_x = 0;
    m_y += lineHeight();
}

} // namespace platform
