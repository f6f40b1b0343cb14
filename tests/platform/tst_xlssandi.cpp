#include "platform/WorkbookReader.h"
#include "platform/workbook/ChildWorkbook.h"
#include "platform/workbook/Isolated.h"
#include "platform/workbook/XlsWorkbook.h"
#include "support/BukuBermusuhan.h"
#include "support/BukuDibaca.h"
#include "support/BukuSandi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace testing::xls;
using platform::WorkbookReader;
using testing::keepSeed;
using testing::selBuku;

namespace {

const QString kOwnPassword = u"The workbook is protected by a password"_s;
const QString kUnknown = u"The workbook is encrypted in a way that cannot be read"_s;
const QString kNoWorkbook = u"The compound document holds no workbook"_s;
const QString kDirectoryDamaged = u"The compound document's directory is damaged"_s;
const QString kLeavesTable = u"A chain of the compound document leaves its table"_s;

QString dataFile(const QString& name)
{
    return qEnvironmentVariable("REGISTER_SOURCE_DIR") + u"/tests/platform/data/"_s + name;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ---- Excel 95's records -----------------------------------------------------------

QByteArray bof5(int kind)
{
    return record(0x0809, le16(0x0500) + le16(kind) + QByteArray(4, '\0'));
}

// A cell of the one cell format an Excel 95 workbook here has.
QByteArray head5(int row, int column)
{
    return le16(row) + le16(column) + le16(0);
}

QByteArray label5(int row, int column, const QByteArray& text)
{
    return record(0x0204, head5(row, column) + le16(int(text.size())) + text);
}

QByteArray number5(int row, int column, double value)
{
    QByteArray bits(8, '\0');
    std::memcpy(bits.data(), &value, 8);
    return record(0x0203, head5(row, column) + bits);
}

// An Excel 95 workbook stream of one sheet, its one cell format of the general number format.
QByteArray biff5(const QByteArray& sheetName, const QByteArray& sheetRecords)
{
    auto globals = [&](quint32 position) {
        return bof5(0x0005) + record(0x00E0, QByteArray(16, '\0')) +
               record(0x0085,
                      le32(position) + QByteArray(2, '\0') + QByteArray(1, char(sheetName.size())) + sheetName) +
               eof();
    };
    const quint32 position = quint32(globals(0).size());
    return globals(position) + bof5(0x0010) + sheetRecords + eof();
}

// An invoice of Excel 95, the file's own workbook where another is embedded.
QByteArray invoice()
{
    return biff5("Faktur", label5(0, 0, "Barang") + label5(0, 1, "Jumlah") + label5(1, 0, "Buku tulis") +
                               number5(1, 1, 12) + label5(2, 0, "Pensil") + number5(2, 1, 30));
}

const char* const kInvoiceCells = "= Faktur\nA1\tBarang\nB1\tJumlah\nA2\tBuku tulis\nB2\t12\nA3\tPensil\nB3\t30\n";

// An Excel 97 workbook, as an embedded object holds it.
QByteArray embedded()
{
    return biff({}, record(0x0204, cellHead(0, 0) + text8("tersemat")));
}

const char* const kEmbeddedCells = "= Data\nA1\ttersemat\n";

// ---- Changing a workbook stream's records --------------------------------------------

// Where a stream's first record of a kind begins; -1 when it has none.
qsizetype recordAt(const QByteArray& stream, int type)
{
    for (qsizetype at = 0; at + 4 <= stream.size(); at += 4 + wordAt(stream, at + 2))
        if (wordAt(stream, at) == type)
            return at;
    return -1;
}

// A fixture's workbook stream, its FILEPASS record's body changed, in a compound file of its own.
QByteArray filePassChanged(const QString& fixture, const std::function<void(QByteArray&)>& change)
{
    QByteArray stream = workbookStream(readFile(dataFile(fixture)));
    const qsizetype at = recordAt(stream, 0x002F);
    if (at < 0)
        return {};
    QByteArray body = stream.mid(at + 4, wordAt(stream, at + 2));
    change(body);
    stream.replace(at, 4 + wordAt(stream, at + 2), record(0x002F, body));
    return compound(stream);
}

// A compound file's sector, not the first of its chain, moved to the file's end,
// the chain led through it there. For files made by compound() of one table sector.
QByteArray sectorToEnd(QByteArray file, quint32 sector)
{
    const quint32 last = quint32(file.size() / 512 - 1);
    file += file.mid((qsizetype(sector) + 1) * 512, 512);
    file.replace((qsizetype(sector) + 1) * 512, 512, QByteArray(512, '\0'));
    for (quint32 i = 0; i < 128; ++i)
        if (dwordAt(file, 512 + i * 4) == sector)
            file.replace(512 + i * 4, 4, le32(last));
    file.replace(512 + last * 4, 4, le32(dwordAt(file, 512 + sector * 4)));
    file.replace(512 + sector * 4, 4, le32(0xFFFFFFFF));
    return file;
}

} // namespace

class TestXlsSandi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void sandiBawaan_data();
    void sandiBawaan();
    void sandiLain_data();
    void sandiLain();
    void bukuSendiri_data();
    void bukuSendiri();
    void sektorTerakhirPendek_data();
    void sektorTerakhirPendek();
    void rantaiBersama_data();
    void rantaiBersama();
    void ukuranVersi3_data();
    void ukuranVersi3();
    void dokumenMajemuk_data();
    void dokumenMajemuk();

private:
    // The file is refused for why by the reader, and so is it by the parser
    // itself, as the fuzz target runs it in its own process: not only a child's
    // limits stop it. A process of its own holds it to a few seconds and
    // megabytes all the same, and a read past a table ends it.
    static void refusedEverywhere(const QString& path, const QByteArray& bytes, const QString& why)
    {
        WorkbookReader reader;
        QVERIFY(!reader.open(path));
        QCOMPARE(reader.errorString(), why);
        platform::workbook::IsolationLimits limits;
        limits.memoryBytes = 64LL * 1024 * 1024;
        limits.cpuSeconds = 2;
        limits.wallMilliseconds = 3000;
        QByteArray parsed;
        QString error;
        QVERIFY2(platform::workbook::runIsolated(
                     [&bytes] {
                         platform::workbook::XlsWorkbook book;
                         return book.open(bytes) ? QByteArray("opened") : book.error().toUtf8();
                     },
                     limits, parsed, error),
                 qPrintable(error));
        QCOMPARE(QString::fromUtf8(parsed), why);
    }
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        f.close();
        keepSeed(path);
        return path;
    }

    QTemporaryDir m_dir;
};

void TestXlsSandi::sandiBawaan_data()
{
    // Encrypted without a password of the user's own, with the default one: every
    // sheet read as the same cells unencrypted (a fixture of the same writer) or
    // as kept beside Excel's (see data/sandi/README.md).
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("same"); // a workbook of the same cells, or a file of them

    QTest::newRow("RC4, POI") << u"sandi/poi-rc4.xls"_s << u"register-poi.xls"_s;
    QTest::newRow("CryptoAPI RC4 128-bit, POI") << u"sandi/poi-cryptoapi.xls"_s << u"register-poi.xls"_s;
    QTest::newRow("CryptoAPI RC4 40-bit, POI") << u"sandi/poi-kecil-cryptoapi40.xls"_s << u"sandi/poi-kecil.xls"_s;
    QTest::newRow("XOR, POI") << u"sandi/poi-kecil-xor.xls"_s << u"sandi/poi-kecil.xls"_s;
    QTest::newRow("RC4, LibreOffice") << u"sandi/lo-rc4.xls"_s << u"jenis-sel.xls"_s;
    QTest::newRow("RC4, Excel") << u"sandi/poi-50833.xls"_s << u"sandi/poi-50833.cells"_s;
    QTest::newRow("XOR, Excel 95") << u"sandi/poi-60284.xls"_s << u"sandi/poi-60284.cells"_s;
}

void TestXlsSandi::sandiBawaan()
{
    QFETCH(QString, file);
    QFETCH(QString, same);
    const QString expected =
        same.endsWith(u".cells"_s) ? QString::fromUtf8(readFile(dataFile(same))) : selBuku(dataFile(same));
    QVERIFY(expected.contains(u'\t') && !expected.contains(u'!'));
    const QString read = selBuku(dataFile(file));
    QCOMPARE(read.split(u'\n'), expected.split(u'\n'));
}

void TestXlsSandi::sandiLain_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("why");

    // A password of the workbook's own, in each of the three ways.
    for (const char* name : {"poi-password.xls", "poi-xor-encryption-abc.xls", "poi-35897-type4.xls"})
        QTest::addRow("a password of its own: %s", name)
            << readFile(dataFile(u"sandi/"_s + QLatin1String(name))) << kOwnPassword;

    // The default password's workbooks, their password verifier changed: refused before anything is decrypted.
    auto flip = [](qsizetype at) { return [at](QByteArray& body) { body[at] = char(body[at] ^ 0x01); }; };
    QTest::newRow("RC4, its verifier's digest changed") // its last byte
        << filePassChanged(u"sandi/poi-rc4.xls"_s, flip(53)) << kOwnPassword;
    QTest::newRow("CryptoAPI RC4, its verifier's digest changed")
        << filePassChanged(u"sandi/poi-cryptoapi.xls"_s, [](QByteArray& body) { body[body.size() - 1] ^= 0x01; })
        << kOwnPassword;
    QTest::newRow("XOR, its verifier changed")
        << filePassChanged(u"sandi/poi-kecil-xor.xls"_s, flip(4)) << kOwnPassword;
    QTest::newRow("XOR of Excel 95, its key changed")
        << filePassChanged(u"sandi/poi-60284.xls"_s, flip(0)) << kOwnPassword;

    // Encryption of kinds this reader does not know.
    QTest::newRow("RC4 of version 1.2") << filePassChanged(u"sandi/poi-rc4.xls"_s, [](QByteArray& body) {
        body.replace(4, 2, le16(2));
    }) << kUnknown;
    QTest::newRow("CryptoAPI with AES") << filePassChanged(u"sandi/poi-cryptoapi.xls"_s, [](QByteArray& body) {
        body.replace(14 + 8, 4, le32(0x660E));
    }) << kUnknown;
    QTest::newRow("a kind of encryption of its own")
        << filePassChanged(u"sandi/poi-rc4.xls"_s, [](QByteArray& body) { body.replace(0, 2, le16(2)); }) << kUnknown;

    // A FILEPASS record short of its fields, and one twice.
    QTest::newRow("RC4's record a byte short")
        << filePassChanged(u"sandi/poi-rc4.xls"_s, [](QByteArray& body) { body.chop(1); })
        << u"A record's length does not fit its kind"_s;
    QTest::newRow("CryptoAPI's header longer than its record")
        << filePassChanged(u"sandi/poi-cryptoapi.xls"_s,
                           [](QByteArray& body) { body.replace(10, 4, le32(quint32(body.size()))); })
        << u"A record's length does not fit its kind"_s;
    QByteArray twice = workbookStream(readFile(dataFile(u"sandi/poi-rc4.xls"_s)));
    const qsizetype at = recordAt(twice, 0x002F);
    twice.insert(at, twice.mid(at, 4 + wordAt(twice, at + 2)));
    QTest::newRow("two FILEPASS records") << compound(twice) << u"The workbook is encrypted twice"_s;
}

void TestXlsSandi::sandiLain()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    QVERIFY(!bytes.isEmpty());
    WorkbookReader reader;
    QVERIFY(!reader.open(writeFile(u"sandi.xls"_s, bytes)));
    QCOMPARE(reader.errorString(), why);
}

void TestXlsSandi::bukuSendiri_data()
{
    // The workbook stream is the root storage's own; an embedded object keeps a
    // workbook stream of its own in a storage of its own.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("cells"); // empty: refused, for the reason given
    QTest::addColumn<QString>("why");

    // The embedded object's storage first in the root, its Workbook stream listed
    // before the file's own Book, an Excel 95 invoice.
    DirectoryEntry object{u"MBD0002A7C1"_s, {}, 1};
    object.left = 3;
    object.child = 2;
    QTest::newRow("an embedded Excel 97 workbook listed before the file's own")
        << compound({object, {u"Workbook"_s, embedded()}, {u"Book"_s, invoice()}}) << QString::fromLatin1(kInvoiceCells)
        << QString();
    DirectoryEntry book{u"Book"_s, invoice()};
    book.right = 2;
    QTest::newRow("Book and Workbook both in the root")
        << compound({book, {u"Workbook"_s, embedded()}}) << QString::fromLatin1(kEmbeddedCells) << QString();
    QTest::newRow("the name in capitals")
        << compound({{u"BOOK"_s, invoice()}}) << QString::fromLatin1(kInvoiceCells) << QString();
    object.left = kNoEntry;
    QTest::newRow("a workbook only in an embedded object")
        << compound({object, {u"Workbook"_s, embedded()}}) << QString() << kNoWorkbook;

    // A directory whose links lead out of it or round: refused, not followed for ever.
    QTest::newRow("the root's child out of the directory") << compound({book}, 9) << QString() << kDirectoryDamaged;
    QTest::newRow("the root's child the root") << compound({book}, 0) << QString() << kDirectoryDamaged;
    DirectoryEntry self = book;
    self.right = 1;
    QTest::newRow("an entry its own sibling") << compound({self}) << QString() << kDirectoryDamaged;
    DirectoryEntry back{u"Workbook"_s, embedded()};
    back.left = 1;
    QTest::newRow("two entries each the other's sibling") << compound({book, back}) << QString() << kDirectoryDamaged;
}

void TestXlsSandi::bukuSendiri()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, cells);
    QFETCH(QString, why);
    const QString path = writeFile(u"buku.xls"_s, bytes);
    if (cells.isEmpty()) {
        refusedEverywhere(path, bytes, why);
        return;
    }
    QCOMPARE(selBuku(path), cells);
}

void TestXlsSandi::sektorTerakhirPendek_data()
{
    // A file that ends 11 bytes inside its last sector, every stream in it whole
    // or not: it reads as the whole file where the workbook stream is whole.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("whole"); // the file read whole; empty: refused

    const QList<QPair<const char*, bool>> files{
        {"register-gnumeric.xls", true},    // its allocation table last
        {"register-gnumeric5.xls", true},   // the same, Excel 95's
        {"register-perl.xls", true},        // the same
        {"register-jxl.xls", true},         // its directory last, its last entry linked to
        {"register-xlwt.xls", true},        // its directory last
        {"register-lo.xls", true},          // the same, two sectors of it
        {"sandi/poi-50833.xls", true},      // Excel's, its directory last, encrypted
        {"sandi/poi-kecil.xls", true},      // the mini stream's sectors last, its last few bytes free
        {"sandi/poi-kecil-xor.xls", false}, // the same, the workbook in its last few bytes
        {"kecil.xls", true},                // its directory last, the root's only entry whole
    };
    for (const auto& [name, reads] : files) {
        const QString path = dataFile(QString::fromLatin1(name));
        QTest::addRow("%s", name) << readFile(path).chopped(11) << (reads ? path : QString());
    }

    // A stream whose chain runs through the file's last sector before its other
    // sectors, the file cut inside it: what follows that sector would be read in
    // its place. Here the bytes cut are a whole cell, the records after it in step.
    // The stream's second sector, which that chain leads to, ends with a number cell.
    QByteArray stream;
    for (int pad = 1; pad <= 32 && stream.isEmpty(); ++pad) {
        QByteArray sheet = record(0x0204, cellHead(0, 0) + text8("NIS")) +
                           record(0x0204, cellHead(0, 1) + text8("Nilai")) +
                           record(0x0204, cellHead(1, 0) + text8(QByteArray(pad, 'x')));
        for (int r = 2; r < 140; ++r)
            sheet += record(0x0204, cellHead(r, 0) + text8(QByteArray::number(10000 + r))) +
                     record(0x027E, cellHead(r, 1) + le32(quint32(r) << 2 | 2));
        const QByteArray made = biff({}, sheet);
        for (qsizetype at = 0; at + 4 <= made.size(); at += 4 + wordAt(made, at + 2))
            if (wordAt(made, at) == 0x027E && at + 14 == 1024)
                stream = made;
    }
    QVERIFY(!stream.isEmpty());
    // Its last sector has room to spare, as writers leave it: the sectors hold more than the stream's size.
    QVERIFY(stream.size() % 512 != 0 && stream.size() % 512 <= 512 - 14);
    DirectoryEntry workbook{u"Workbook"_s, stream};
    workbook.size = stream.size();
    QTest::newRow("a chain through the cut sector") << sectorToEnd(compound({workbook}), 3).chopped(14) << QString();
}

void TestXlsSandi::sektorTerakhirPendek()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, whole);
    const QString path = writeFile(u"pendek.xls"_s, bytes);
    if (whole.isEmpty()) {
        WorkbookReader reader;
        QVERIFY(!reader.open(path));
        QVERIFY(!reader.errorString().isEmpty());
        return;
    }
    QCOMPARE(selBuku(path).split(u'\n'), selBuku(whole).split(u'\n'));
}

void TestXlsSandi::rantaiBersama_data()
{
    QTest::addColumn<int>("shift");
    QTest::newRow("sectors of 512 bytes, the table named in sectors of its own") << 9;
    QTest::newRow("sectors of 4,096 bytes") << 12;
}

// The directory, the mini stream and its table all run through one chain of
// every sector: each is followed only as far as it is needed, never copied out
// whole, so the file is refused for what it is within twice its size, as the
// child reads it, where copies of it ran the child out of memory.
void TestXlsSandi::rantaiBersama()
{
    QFETCH(int, shift);
    // Past the size the allocator always maps apart, so that no memory an earlier
    // test freed and kept can take a copy.
    const qint64 size = 40LL << 20;
    const QByteArray bytes = sharedChain(size, shift);
    QCOMPARE(bytes.size(), size);
    platform::workbook::IsolationLimits limits;
    limits.memoryBytes = 2 * size;
    limits.cpuSeconds = 10;
    limits.wallMilliseconds = 20000;
    QByteArray parsed;
    QString error;
    QVERIFY2(platform::workbook::runIsolated(
                 [&bytes] {
                     platform::workbook::ChildWorkbook book;
                     return book.open(bytes) ? QByteArray("opened") : book.error().toUtf8();
                 },
                 limits, parsed, error),
             qPrintable(error));
    QCOMPARE(QString::fromUtf8(parsed), kLeavesTable);
}

void TestXlsSandi::ukuranVersi3_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("the workbook in sectors of its own") << u"register-xlwt.xls"_s;
    QTest::newRow("the workbook in the mini stream") << u"sandi/poi-kecil.xls"_s;
    QTest::newRow("encrypted, the workbook in sectors of its own") << u"sandi/poi-50833.xls"_s;
}

// A file of 512-byte sectors may leave junk in the upper half of a stream's
// size, the root's own among them: it is read as the same file without it.
void TestXlsSandi::ukuranVersi3()
{
    QFETCH(QString, file);
    const QByteArray bytes = readFile(dataFile(file));
    QCOMPARE(wordAt(bytes, 0x1A), 3);
    const QByteArray junk = junkInSizes(bytes);
    QVERIFY(junk != bytes);
    const QString expected = selBuku(dataFile(file));
    QVERIFY(expected.contains(u'\t') && !expected.contains(u'!'));
    QCOMPARE(selBuku(writeFile(u"sampah.xls"_s, junk)).split(u'\n'), expected.split(u'\n'));
}

void TestXlsSandi::dokumenMajemuk_data()
{
    // What a compound document says of itself around a sound workbook stream.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("why"); // empty: read as register-xlwt.xls

    const QByteArray xlwt = readFile(dataFile(u"register-xlwt.xls"_s));
    QVERIFY(!xlwt.isEmpty());
    // The list of the allocation table's sectors going on past what the file needs.
    QTest::newRow("its DIFAT going on past its table") << difatPadded(xlwt, 3) << QString();
    QTest::newRow("its table's sector named in every free place of the header") << difatPadded(xlwt, 0) << QString();

    // Under a mini stream cutoff of another size than the format's, a workbook
    // of any size could lie in the mini stream, gathered through 64-byte sectors.
    const QString cutoff = u"The compound document has a mini stream cutoff it cannot have"_s;
    const QByteArray stream = workbookStream(xlwt);
    QVERIFY(stream.size() > 8192);
    using testing::sandi::compoundOf;
    QTest::newRow("in the mini stream under a cutoff of 4 GB")
        << compoundOf({{u"Workbook"_s, stream}}, {.cutoff = 0xFFFFFFFF}) << cutoff;
    QTest::newRow("in sectors of its own under a cutoff of 8,192")
        << compoundOf({{u"Workbook"_s, stream}}, {.cutoff = 8192}) << cutoff;
    QTest::newRow("a cutoff of 0") << compoundOf({{u"Workbook"_s, stream}}, {.cutoff = 0}) << cutoff;

    // The mini stream's table a sector short of its mini stream, its chain ended
    // after the first: a workbook's chain into the entries it lacks leaves it.
    QByteArray cells;
    for (int r = 0; r < 6; ++r)
        cells += record(0x0204, cellHead(r, 0) + text8("NIS " + QByteArray::number(r)));
    const QByteArray small = biff({}, cells);
    QVERIFY(small.size() > 128 && small.size() < 4096); // in the mini stream, over two of its sectors
    auto shortTable = [](qsizetype ahead, const QByteArray& workbook) {
        QByteArray file = compoundOf(
            {{u"Isi"_s, QByteArray(4095, 'a')}, {u"Isi2"_s, QByteArray(ahead, 'b')}, {u"Workbook"_s, workbook}});
        file.replace(512 + qsizetype(dwordAt(file, 0x3C)) * 4, 4, le32(0xFFFFFFFE));
        return file;
    };
    QTest::newRow("a workbook in the mini stream past its table's entries") << shortTable(4095, small) << kLeavesTable;
    QTest::newRow("a workbook in the mini stream running past its table's entries")
        << shortTable(4031, small) << kLeavesTable;
}

// A file sound in its workbook reads as that workbook; one whose compound
// document claims what it cannot is refused for it, by the reader and by the
// parser itself in a process of its own, which a read past a table would end.
void TestXlsSandi::dokumenMajemuk()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    const QString path = writeFile(u"majemuk.xls"_s, bytes);
    if (why.isEmpty()) {
        const QString expected = selBuku(dataFile(u"register-xlwt.xls"_s));
        QVERIFY(expected.contains(u'\t') && !expected.contains(u'!'));
        QCOMPARE(selBuku(path).split(u'\n'), expected.split(u'\n'));
        return;
    }
    refusedEverywhere(path, bytes, why);
}

QTEST_GUILESS_MAIN(TestXlsSandi)
#include "tst_xlssandi.moc"
