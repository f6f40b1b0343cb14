#pragma once

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringView>

#include <memory>

class QBuffer;
class QPainter;
class QPagedPaintDevice;

namespace platform {

// One document on its way to the printer. Drawing goes to painter() in device
// pixels; the origin is the top-left corner of the printable area.
class PrintJob
{
public:
    // Takes the device; the painter is started on it at once (isActive() tells).
    explicit PrintJob(std::unique_ptr<QPagedPaintDevice> device);
    virtual ~PrintJob(); // a job not finished is thrown away where the device allows
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    bool isActive() const;
    QPainter& painter();
    QPagedPaintDevice& device();
    // The printable area, from (0, 0), in device pixels.
    QRect pageRect() const;
    // Device pixels per screen pixel (96 to the inch) and per twip.
    qreal scale() const;
    qreal pixelsPerTwip() const { return scale() / 15.0; }

    bool newPage();
    // Draws a picture made on screen at its printed size, its top-left corner at
    // the given place in twips from the corner of the printable area.
    void drawPicture(const QImage& image, QPoint topLeftTwips);
    // Ends the document and sends it on. True only when it went out whole.
    bool finish();

protected:
    // For jobs that make their device once constructed.
    PrintJob();
    bool finished() const { return m_finished; }
    void start(std::unique_ptr<QPagedPaintDevice> device);
    // Where the finished document goes after the painter has ended; the default sends nothing more.
    virtual bool deliver() { return true; }

private:
    std::unique_ptr<QPagedPaintDevice> m_device;
    std::unique_ptr<QPainter> m_painter;
    bool m_finished = false;
};

// A print job that writes a PDF file: the document is built in memory and
// replaces the file whole when it is finished, so a failed print leaves no
// half-written file behind.
class PdfFileJob : public PrintJob
{
public:
    PdfFileJob(const QString& path, const QString& documentName);
    QString path() const { return m_path; }

protected:
    bool deliver() override;

private:
    QString m_path;
    QBuffer* m_buffer = nullptr; // owned by the writer
};

// The default printer. Every print goes through here so that a missing
// printer is said, never taken for a print, and so that tests can read back
// what would have been printed.
class Printer
{
public:
    class Service
    {
    public:
        virtual ~Service() = default;
        // A started document, or nullptr when nothing will be printed (no
        // printer and the user chose no other way; the service has said so).
        virtual std::unique_ptr<PrintJob> begin(const QString& documentName) = 0;
    };

    static std::unique_ptr<PrintJob> begin(const QString& documentName);
    // nullptr restores the fallback, which prints nothing and writes to the log.
    static void setService(Service* service);
    static Service* service();
};

// Lines of text on a print job, the way the program lays out its printouts: a
// print position that moves behind each item, items placed at columns as wide
// as the average character of the current font, lines ended only on request.
// A line that would run past the bottom of the page starts a new page.
class TextPrinter
{
public:
    explicit TextPrinter(PrintJob& job);

    void setFont(const QString& family, qreal pointSize);
    void setBold(bool on);
    void setItalic(bool on);

    // Prints at column n (column 0 is column 1): on this line when the print
    // position lies at or left of the column, else at the column of the next
    // line. Line breaks inside the text continue at the same column.
    void printAt(int column, QStringView text);
    // Prints at the print position.
    void print(QStringView text);
    void endLine();

    int columnWidth() const;
    int lineHeight() const;
    QPoint position() const { return {m_x, m_y}; }
    int pages() const { return m_pages; }

private:
    void applyFont();
    void drawPiece(QStringView piece);
    void nextLine();

    PrintJob& m_job;
    QFont m_font;
    int m_x = 0;
    int m_y = 0;
    int m_pages = 1;
};

} // namespace platform
