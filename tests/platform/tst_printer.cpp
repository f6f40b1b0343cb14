/*
 * Tests the printing layer. Each test has a testing::RecordingPrinter in scope, begins a named job
 * with platform::Printer::begin, and then either lays text out with a TextPrinter over that job or
 * draws a picture on it. Once the job is finished, the test checks the first recorded document's
 * extracted text, page count or rendered page image.
 */
#include "platform/Printer.h"
#include "support/PrintDoubles.h"

#include <QGuiApplication>
#include <QPainter>
#include <QtTest>

class TestPrinter : public QObject
{
    Q_OBJECT

private slots:
    void columnsAndLines();
    void lineBreaksContinueAtTheColumn();
    void rowsPastTheBottomGoOnANewPage();
    void picturePrintedAtItsPlace();
    void refusedPrintStartsNothing();
};

// An item at a column left of the print position goes to the next line.
void TestPrinter::columnsAndLines()
{
    testing::RecordingPrinter printer;
    auto job = platform::Printer::begin(QStringLiteral("kolom"));
    QVERIFY(job && job->isActive());
    platform::TextPrinter text(*job);
    text.setFont(QStringLiteral("DejaVu Sans Mono"), 10);
    const int col = text.columnWidth();
    const int line = text.lineHeight();

    text.printAt(0, u"AB");
    QCOMPARE(text.position(), QPoint(2 * col, 0)); // column 0 is column 1: the left edge
    text.printAt(10, u"CD");
    // Columns count from 1, so column 10 starts 9 columns in. After the two letters, x is 11*col.
    QCOMPARE(text.position(), QPoint(11 * col, 0));
    text.printAt(5, u"EF"); // left of the position: next line
    // EF starts at column 5, which is 4 columns in, on the next line, so x ends at 6*col.
    QCOMPARE(text.position(), QPoint(6 * col, line));
    text.print(u"G");
    // print continues where the last item ended and never moves to another line by itself.
    QCOMPARE(text.position().y(), line);
    text.endLine();
    // endLine returns x to the left edge and moves down one line.
    QCOMPARE(text.position(), QPoint(0, 2 * line));
    QVERIFY(job->finish());
    QVERIFY(!job->finish()); // a document is sent once

    const QStringList lines = testing::pdfText(printer.documents.value(0)).split(QLatin1Char('\n'));
    QVERIFY2(lines.value(0).startsWith(QStringLiteral("AB")) && lines.value(0).contains(QStringLiteral("CD")),
             qPrintable(lines.join(QLatin1Char('|'))));
    // EF is indented four columns, so the line is trimmed before matching, and G follows it with
    // no gap.
    QVERIFY(lines.value(1).trimmed().startsWith(QStringLiteral("EFG")));
}

void TestPrinter::lineBreaksContinueAtTheColumn()
{
    testing::RecordingPrinter printer;
    auto job = platform::Printer::begin(QStringLiteral("catatan"));
    platform::TextPrinter text(*job);
    text.setFont(QStringLiteral("DejaVu Sans Mono"), 10);
    text.printAt(0, u"tanggal");
    // Both CRLF and LF break the line, and each later piece starts again at column 20. After three
    // pieces, y is two lines down.
    text.printAt(20, u"satu\r\ndua\ntiga");
    QCOMPARE(text.position().y(), 2 * text.lineHeight());
    QVERIFY(text.position().x() > 19 * text.columnWidth());
    QVERIFY(job->finish());
    const QStringList lines = testing::pdfText(printer.documents.value(0)).split(QLatin1Char('\n'));
    // The offset of satu in the first extracted line marks the column. dua and tiga must start at
    // that same offset.
    const qsizetype at = lines.value(0).indexOf(QStringLiteral("satu"));
    QVERIFY(at > 0);
    QCOMPARE(lines.value(1).indexOf(QStringLiteral("dua")), at);
    QCOMPARE(lines.value(2).indexOf(QStringLiteral("tiga")), at);
}

void TestPrinter::rowsPastTheBottomGoOnANewPage()
{
    testing::RecordingPrinter printer;
    auto job = platform::Printer::begin(QStringLiteral("panjang"));
    platform::TextPrinter text(*job);
    text.setFont(QStringLiteral("DejaVu Sans"), 10);
    const int perPage = job->pageRect().height() / text.lineHeight();
    // This is two full pages plus five rows. For example, with perPage 60 there are 125 rows,
    // filling pages of 60, 60 and 5.
    const int rows = perPage * 2 + 5;
    for (int i = 1; i <= rows; ++i) {
        text.printAt(0, QStringLiteral("baris %1").arg(i));
        text.endLine();
    }
    QCOMPARE(text.pages(), 3);
    QVERIFY(job->finish());
    QCOMPARE(testing::pdfPages(printer.documents.value(0)), 3);
    const QString all = testing::pdfText(printer.documents.value(0), false);
    // Rows 1, perPage, perPage+1 and the last sit at the page edges, and each must appear followed
    // by a newline.
    for (int i : {1, perPage, perPage + 1, rows}) // nothing lost at the page breaks
        QVERIFY2(all.contains(QStringLiteral("baris %1\n").arg(i)), qPrintable(QString::number(i)));
}

void TestPrinter::picturePrintedAtItsPlace()
{
    testing::RecordingPrinter printer;
    auto job = platform::Printer::begin(QStringLiteral("gambar"));
    QImage image(100, 50, QImage::Format_RGB32);
    image.fill(Qt::black);
    // The position is in twips. At 15 twips per pixel, 1500 and 750 are 100 and 50 pixels.
    job->drawPicture(image, QPoint(1500, 750)); // 100 and 50 pixels in
    QCOMPARE(job->pixelsPerTwip() * 15, job->scale());
    QVERIFY(job->finish());

    // Rendered back, the black box starts 100 screen pixels from the left of the printable area.
    const QImage page = testing::pdfPageImage(printer.documents.value(0));
    QVERIFY(!page.isNull());
    // The printable area starts 6.35 mm (24 pixels at 96 dpi) in.
    const int left = 24 + 100, top = 24 + 50;
    // The samples sit a few pixels either side of the box edges to allow for rounding. They are 3
    // in from the top-left, 4 left of it, 97 and 47 in near the bottom-right of the 100 by 50 box,
    // and 4 past its right edge.
    QVERIFY(qGray(page.pixel(left + 3, top + 3)) < 64);
    QVERIFY(qGray(page.pixel(left - 4, top + 3)) > 192);
    QVERIFY(qGray(page.pixel(left + 97, top + 47)) < 64);
    QVERIFY(qGray(page.pixel(left + 104, top + 3)) > 192);
}

void TestPrinter::refusedPrintStartsNothing()
{
    testing::RecordingPrinter printer;
    printer.refuse();
    // When the print is refused, begin returns nothing. The name is still recorded once, and no
    // document is produced.
    QVERIFY(!platform::Printer::begin(QStringLiteral("tidak")));
    QCOMPARE(printer.names, QStringList{QStringLiteral("tidak")});
    QVERIFY(printer.documents.isEmpty());
}

QTEST_MAIN(TestPrinter)
#include "tst_printer.moc"
