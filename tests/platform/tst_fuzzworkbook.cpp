#include <QDir>
#include <QFile>
#include <QTest>

#include <cstddef>
#include <cstdint>

using namespace Qt::Literals::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// The workbook fuzz target's entry point, built with every test build so that it
// keeps compiling, fed what its seeds begin with: the fixture workbooks, and XML
// parts of a package in its unpacked form. Every .xls among them is also read by
// the child the program starts, where the fuzzer takes a sample. A fault the
// target reports to the fuzzer ends this test.
class TestFuzzWorkbook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void masukan_data();
    void masukan();
};

void TestFuzzWorkbook::initTestCase()
{
    qputenv("REGISTER_FUZZ_CHILD_EVERY", "1");
}

void TestFuzzWorkbook::masukan_data()
{
    QTest::addColumn<QByteArray>("input");
    const QString root = qEnvironmentVariable("REGISTER_SOURCE_DIR");
    QStringList kinds;
    for (const QString& folder : {u"tests/platform/data"_s, u"tests/platform/data/real"_s,
                                  u"tests/platform/data/sandi"_s, u"tests/import/data"_s}) {
        const QDir dir(root + u'/' + folder);
        for (const QFileInfo& info : dir.entryInfoList({u"*.xls"_s, u"*.xlsx"_s}, QDir::Files, QDir::Name)) {
            QFile file(info.filePath());
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(info.filePath()));
            QTest::newRow(qPrintable(folder + u'/' + info.fileName())) << file.readAll();
            kinds << info.suffix();
        }
    }
    QVERIFY2(kinds.contains(u"xls"_s) && kinds.contains(u"xlsx"_s), qPrintable(root));

    // Neither kind of file: the parts of a package, separated by a byte 0x01, those
    // left out given as the target's defaults.
    QTest::newRow("no parts") << QByteArray();
    QTest::newRow("a sheet, its strings and styles")
        << QByteArray("<worksheet><sheetData><row><c t=\"s\"><v>0</v></c><c t=\"inlineStr\"><is><t>Nama</t></is></c>"
                      "</row><row><c s=\"1\"><v>40000</v></c><c t=\"b\"><v>1</v></c></row></sheetData></worksheet>\x01"
                      "<sst><si><t>NIS</t></si></sst>\x01"
                      "<styleSheet><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>");
}

void TestFuzzWorkbook::masukan()
{
    QFETCH(QByteArray, input);
    QCOMPARE(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.constData()), std::size_t(input.size())), 0);
}

QTEST_GUILESS_MAIN(TestFuzzWorkbook)
#include "tst_fuzzworkbook.moc"
