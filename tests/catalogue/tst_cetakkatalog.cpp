/*
 * Tests the catalogue's date texts and its two printouts, the student profile and the notes list,
 * by reading back the PDFs a RecordingPrinter collects. The models are built here from fixed rows.
 * modelProfil follows catalogue::barisProfil and makes each value from its column name, and
 * modelCatatan makes numbered notes, the highest number first. baris and garis turn a PDF into
 * text lines and find its dashed rules. Each print test then checks what lies between the rules:
 * titles, identity lines, rows and column alignment. A refusing printer shows that both prints
 * report failure and write no document.
 */
#include "catalogue/CetakKatalog.h"
#include "catalogue/ModelDaftar.h"
#include "catalogue/ProfilSiswa.h"
#include "catalogue/WaktuCatatan.h"
#include "core/Teks.h"
#include "students/BacaSiswa.h"
#include "support/PrintDoubles.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using catalogue::ModelDaftar;

// The printouts read back from their PDFs, and the date texts of the catalogue.
class TestCetakKatalog : public QObject
{
    Q_OBJECT

private slots:
    void teksWaktu_data();
    void teksWaktu();
    void tanggalLahir_data();
    void tanggalLahir();
    void profil_data();
    void profil();
    void catatan();
    void catatanMelewatiHalaman();
    void tanpaPrinterTidakAdaYangDicetak();

private:
    // Builds a profile model. A section row holds its letter and title. A field row holds 20
    // blanks and the label, a colon, and "nilai " with the column name. A long label, when given,
    // goes in once as the second row: the count is one only after the first barisProfil row is
    // added.
    static std::unique_ptr<ModelDaftar> modelProfil(const QString& labelPanjang = QString())
    {
        auto m = std::make_unique<ModelDaftar>(
            std::vector<ModelDaftar::Kolom>{
                {u" "_s, 0}, {u" "_s, 450}, {u" "_s, 5000}, {u" "_s, 400}, {u" "_s, 9000}, {u" "_s, 0}},
            false);
        // Four cells per row, appended one cell at a time. value() pads a shorter list with empty
        // texts.
        catalogue::SelDaftar rows(4);
        auto add = [&rows](const QStringList& row) {
            for (int i = 0; i < 4; ++i)
                rows.sel.append(row.value(i));
        };
        for (const catalogue::BarisProfil& b : catalogue::barisProfil()) {
            if (b.kolom.isEmpty())
                add({b.huruf, b.judul});
            else
                add({QString(), QString(20, u' ') + b.judul, u":"_s, u"nilai "_s + b.kolom});
            if (!labelPanjang.isEmpty() && rows.jumlahBaris() == 1)
                add({QString(), QString(20, u' ') + labelPanjang, u":"_s, u"nilai panjang"_s});
        }
        m->isi(std::move(rows));
        return m;
    }
    // Makes notes numbered from count down to 1. Each has the key k<i>, a 5 March 2014 time whose
    // seconds are i modulo 60, and a text ending in its number.
    static std::unique_ptr<ModelDaftar> modelCatatan(int count)
    {
        auto m = std::make_unique<ModelDaftar>(
            std::vector<ModelDaftar::Kolom>{
                {QString(), 0}, {QString(), 0}, {u"Tanggal"_s, 2500}, {u"Catatan"_s, 20000}},
            true);
        catalogue::SelDaftar rows(3);
        for (int i = count; i >= 1; --i) {
            rows.sel.append(u"k%1"_s.arg(i));
            rows.sel.append(u"05-Mar-2014  14:07:%1"_s.arg(i % 60, 2, 10, QLatin1Char('0')));
            rows.sel.append(u"07 : Ani : catatan %1"_s.arg(i));
        }
        m->isi(std::move(rows));
        return m;
    }
    // The lines of a PDF's text, without the page breaks' form feeds.
    static QStringList baris(const QString& path)
    {
        QString text = testing::pdfText(path);
        text.remove(u'\f');
        return text.split(u'\n');
    }
    // Returns the indexes of the lines that, once trimmed, are exactly length dashes.
    static QList<int> garis(const QStringList& lines, int length)
    {
        QList<int> at;
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].trimmed() == QString(length, u'-'))
                at << i;
        return at;
    }
};

void TestCetakKatalog::teksWaktu_data()
{
    // Each stored text has three expected forms: the list's, the export's date and the export's
    // time. A text that is no real date and time, such as 30 February, comes back unchanged in all
    // three.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("daftar");
    QTest::addColumn<QString>("tanggalEkspor");
    QTest::addColumn<QString>("waktuEkspor");
    QTest::newRow("date and time") << u"2014-03-05 14:07:09"_s << u"05-Mar-2014  14:07:09"_s << u"05/Mar/2014"_s
                                   << u"05-03-2014  14:07:09"_s;
    QTest::newRow("with a T") << u"2014-01-25T14:30:05"_s << u"25-Jan-2014  14:30:05"_s << u"25/Jan/2014"_s
                              << u"25-01-2014  14:30:05"_s;
    // A date with no time reads as midnight.
    QTest::newRow("date alone") << u"2014-12-31"_s << u"31-Dec-2014  00:00:00"_s << u"31/Dec/2014"_s
                                << u"31-12-2014  00:00:00"_s;
    QTest::newRow("no such day: as stored")
        << u"2014-02-30 10:00:00"_s << u"2014-02-30 10:00:00"_s << u"2014-02-30 10:00:00"_s << u"2014-02-30 10:00:00"_s;
    QTest::newRow("not a date: as stored")
        << u"kemarin sore"_s << u"kemarin sore"_s << u"kemarin sore"_s << u"kemarin sore"_s;
    QTest::newRow("empty") << QString() << QString() << QString() << QString();
}

void TestCetakKatalog::teksWaktu()
{
    QFETCH(QString, stored);
    QFETCH(QString, daftar);
    QFETCH(QString, tanggalEkspor);
    QFETCH(QString, waktuEkspor);
    QCOMPARE(catalogue::teksWaktuDaftar(stored), daftar);
    QCOMPARE(catalogue::teksTanggalEkspor(stored), tanggalEkspor);
    QCOMPARE(catalogue::teksWaktuEkspor(stored), waktuEkspor);
    // These two checks do not depend on the row. The print time has three spaces between date and
    // time, and a saved time reads back equal.
    const QDateTime t(QDate(2014, 4, 1), QTime(9, 5, 7));
    QCOMPARE(catalogue::teksWaktuCetak(t), u"01-04-2014   09:05:07"_s);
    QCOMPARE(catalogue::bacaWaktu(catalogue::teksWaktuSimpan(t)), t);
}

void TestCetakKatalog::tanggalLahir_data()
{
    QTest::addColumn<QString>("tempat");
    QTest::addColumn<QString>("tanggal");
    QTest::addColumn<QString>("tampil");
    // The short date is read month first, so 12/5/2008 is 5 December 2008, and the place is
    // trimmed.
    QTest::newRow("short date") << u" Bandung "_s << u"12/5/2008"_s << u"Bandung, 05-Dec-2008"_s;
    QTest::newRow("blanks around the date") << u"Bandung"_s << u"  3/1/2010 "_s << u"Bandung, 01-Mar-2010"_s;
    QTest::newRow("date written out") << u"Garut"_s << u"01 January 2010"_s << u"Garut, 01-Jan-2010"_s;
    QTest::newRow("not a date: as stored, trimmed")
        << u"Garut"_s << u" kira-kira 2008 "_s << u"Garut, kira-kira 2008"_s;
    // Dates and times as an import keeps them: the date alone.
    QTest::newRow("date and time") << u"Sleman"_s << u"4/4/2009 7:30:00 AM"_s << u"Sleman, 04-Apr-2009"_s;
    QTest::newRow("date and midnight") << u"Sleman"_s << u"4/4/2009 12:00:00 AM"_s << u"Sleman, 04-Apr-2009"_s;
    QTest::newRow("date and 24-hour time") << u"Sleman"_s << u" 4/4/2009 19:30 "_s << u"Sleman, 04-Apr-2009"_s;
    // Words after the date that are not a time keep the whole text as stored.
    QTest::newRow("date and words: as stored") << u"Sleman"_s << u"4/4/2009 kemarin"_s << u"Sleman, 4/4/2009 kemarin"_s;
    QTest::newRow("date and no such time: as stored")
        << u"Sleman"_s << u"4/4/2009 25:00"_s << u"Sleman, 4/4/2009 25:00"_s;
    // With both parts empty the comma and blank still appear.
    QTest::newRow("both empty") << QString() << QString() << u", "_s;
}

void TestCetakKatalog::tanggalLahir()
{
    QFETCH(QString, tempat);
    QFETCH(QString, tanggal);
    QFETCH(QString, tampil);
    QCOMPARE(catalogue::tempatTanggalLahir(tempat, tanggal), tampil);
    // The input dialog opens the same text at the date the profile shows, or at none.
    const QDate dialog = students::tanggalLahirTampil(db::Value(tanggal), QDate(1752, 9, 14), QDate(9999, 12, 31));
    const QString bagianTanggal = tampil.section(u", "_s, 1);
    // The dialog's date is read within 14 September 1752 to 31 December 9999. When a date is read,
    // its profile text must equal the part after ", ". Otherwise the trimmed stored text must
    // equal it.
    QCOMPARE(dialog.isValid() ? catalogue::teksTanggalProfil(dialog) : core::trimBlanks(tanggal), bagianTanggal);
}

void TestCetakKatalog::profil_data()
{
    QTest::addColumn<QString>("labelPanjang");
    QTest::addColumn<int>("barisTambahan");
    // The plain model: 86 rows and no extra line.
    QTest::newRow("the 86 rows") << QString() << 0;
    // A label that ends beyond column 70 puts ":" and the value on the next line.
    QTest::newRow("a label past the colon's column") << QString(55, u'W') << 1;
}

void TestCetakKatalog::profil()
{
    QFETCH(QString, labelPanjang);
    QFETCH(int, barisTambahan);
    testing::RecordingPrinter printer;
    // In the second data row the label cell is 20 blanks plus 55 letters, 75 characters, which
    // ends past column 70.
    const auto model = modelProfil(labelPanjang);
    // The NIS comes with a trailing blank and the name in mixed case. The title shows them trimmed
    // and in upper case.
    QVERIFY(catalogue::CetakProfil({u"2024001 "_s, u"0099"_s, u"Budi Santoso"_s}, *model));
    QCOMPARE(printer.documents.size(), 1);
    const QStringList lines = baris(printer.documents[0]);

    // A rule, the title in upper case, a rule, the rows, a rule.
    const QList<int> rules = garis(lines, 140);
    QCOMPARE(rules.size(), 3);
    QCOMPARE(rules[1], rules[0] + 2);
    QCOMPARE(lines[rules[0] + 1].trimmed(), u"PROFIL SISWA: 2024001 - 0099 - BUDI SANTOSO"_s);
    QCOMPARE(rules[2] - rules[1] - 1, model->rowCount() + barisTambahan);

    // Every row's colon and value stand in the same columns, each on one line but
    // the long label's, whose colon and value go to the next line.
    QList<int> colons;
    QList<int> values;
    int section = 0;
    for (int i = rules[1] + 1; i < rules[2]; ++i) {
        const QString& line = lines[i];
        // Section title lines A to J are counted and skipped; there must be ten.
        if (QRegularExpression(u"^\\s*[A-J]\\.\\s+KETERANGAN|^\\s*[A-J]\\.\\s+KEGEMARAN"_s).match(line).hasMatch()) {
            ++section;
            continue;
        }
        const qsizetype colon = line.indexOf(u" : "_s);
        // The long label stands alone on its line, with no " : ".
        if (!labelPanjang.isEmpty() && line.trimmed() == labelPanjang) {
            QCOMPARE(colon, -1);
            continue;
        }
        QVERIFY2(colon > 0, qPrintable(line));
        colons << int(colon);
        values << int(line.indexOf(u"nilai"_s));
    }
    QCOMPARE(section, 10);
    // 86 rows less 10 section titles leave 76 field lines. There is one more when the long label's
    // colon and value move to a line of their own.
    QCOMPARE(colons.size(), 73 + 3 + (labelPanjang.isEmpty() ? 0 : 1));
    // The first position must occur in every entry, so every colon, and likewise every value,
    // stands in one column.
    QCOMPARE(std::count(colons.begin(), colons.end(), colons.first()), qsizetype(colons.size()));
    QCOMPARE(std::count(values.begin(), values.end(), values.first()), qsizetype(values.size()));
    QVERIFY(values.first() > colons.first());
}

void TestCetakKatalog::catatan()
{
    testing::RecordingPrinter printer;
    auto model = modelCatatan(2);
    catalogue::SelDaftar rows(3);
    // Two notes given by hand. The first breaks its text with \n and with \r\n, so it takes three
    // lines.
    for (const QString& t : {u"k2"_s, u"06-Mar-2014  08:00:00"_s, u"07 : Ani : satu\ndua\r\ntiga"_s, u"k1"_s,
                             u"05-Mar-2014  14:07:09"_s, u"07 : Ani : lain"_s})
        rows.sel.append(t);
    model->isi(std::move(rows));
    const QDateTime saat(QDate(2014, 4, 1), QTime(9, 5, 7));
    // The NIS " 07 " and the name "ani" are passed as they are.
    QVERIFY(catalogue::CetakCatatan({u" 07 "_s, u"0099"_s, u"ani"_s}, *model, saat));
    const QStringList lines = baris(printer.documents.value(0));
    const QList<int> rules = garis(lines, 170);
    // Four rules of 170 dashes enclose the title, the identity and the notes body, and the print
    // time follows the last rule.
    QCOMPARE(rules.size(), 4);
    QCOMPARE(lines[rules[0] + 1].trimmed(), u"DETAIL CATATAN SISWA"_s);
    // The identity as it stands, neither trimmed nor upper-cased.
    QCOMPARE(rules[2] - rules[1], 4);
    QVERIFY(lines[rules[1] + 1].simplified().startsWith(u"NIS : 07"_s));
    QCOMPARE(lines[rules[1] + 3].simplified(), u"Nama : ani"_s);
    // The note's lines continue at its column.
    const QStringList body = lines.mid(rules[2] + 1, rules[3] - rules[2] - 1);
    // Three lines come from the first note and one from the second, so \r\n counts as a single
    // break.
    QCOMPARE(body.size(), 4);
    const qsizetype at = body[0].indexOf(u"07 : Ani : satu"_s);
    QVERIFY2(at > body[0].indexOf(u"06-Mar-2014"_s), qPrintable(body.join(u'\n')));
    QCOMPARE(body[1].indexOf(u"dua"_s), at);
    QCOMPARE(body[2].indexOf(u"tiga"_s), at);
    QCOMPARE(body[3].indexOf(u"07 : Ani : lain"_s), at);
    // simplified() shrinks teksWaktuCetak's three spaces to one.
    QCOMPARE(lines.value(rules[3] + 1).simplified(), u"01-04-2014 09:05:07"_s);

    // An empty list: the headings, the rules and the date line; a second print is a second document.
    ModelDaftar kosong(std::vector<ModelDaftar::Kolom>(4), true);
    QVERIFY(catalogue::CetakCatatan({u"07"_s, QString(), QString()}, kosong, saat));
    const QStringList empty = baris(printer.documents.value(1));
    const QList<int> emptyRules = garis(empty, 170);
    QCOMPARE(emptyRules.size(), 4);
    // With no rows, the third and fourth rules are on adjacent lines.
    QCOMPARE(emptyRules[3], emptyRules[2] + 1);
    QVERIFY(empty.value(emptyRules[3] + 1).contains(u"01-04-2014"_s));
    QCOMPARE(printer.documents.size(), 2);
}

void TestCetakKatalog::catatanMelewatiHalaman()
{
    testing::RecordingPrinter printer;
    // 400 notes, enough to need page breaks.
    const auto model = modelCatatan(400);
    QVERIFY(catalogue::CetakCatatan({u"07"_s, u"0099"_s, u"Ani"_s}, *model, QDateTime(QDate(2014, 4, 1), QTime(9, 0))));
    // The notes fill at least three pages.
    QVERIFY(testing::pdfPages(printer.documents[0]) >= 3);
    // The check below looks for each number followed by a line end or a blank, so "catatan 1" is
    // not taken for part of "catatan 10".
    const QString text = testing::pdfText(printer.documents[0]);
    // Rows past the bottom of a page continue on the next: none is lost.
    for (int i = 1; i <= 400; ++i)
        QVERIFY2(text.contains(u"catatan %1\n"_s.arg(i)) || text.contains(u"catatan %1 "_s.arg(i)),
                 qPrintable(QString::number(i)));
    QVERIFY(text.contains(u"01-04-2014"_s));
}

void TestCetakKatalog::tanpaPrinterTidakAdaYangDicetak()
{
    testing::RecordingPrinter printer;
    // The printer declines every job. Each print still asks for a job under its own name, which is
    // recorded in names, and both return false.
    printer.refuse();
    const auto profil = modelProfil();
    QVERIFY(!catalogue::CetakProfil({u"07"_s, QString(), QString()}, *profil));
    QVERIFY(!catalogue::CetakCatatan({u"07"_s, QString(), QString()}, *modelCatatan(1), QDateTime::currentDateTime()));
    QCOMPARE(printer.names, (QStringList{u"Profil Siswa"_s, u"Catatan Siswa"_s}));
    QVERIFY(printer.documents.isEmpty());
}

QTEST_MAIN(TestCetakKatalog)
#include "tst_cetakkatalog.moc"
