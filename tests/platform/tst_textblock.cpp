#include "platform/db/TextBlock.h"

#include <QTest>

#include <vector>

using namespace Qt::Literals::StringLiterals;

// The block of texts the long lists keep their cells in.
class TestTextBlock : public QObject
{
    Q_OBJECT

private slots:
    void tambahTeksSendiri_data();
    void tambahTeksSendiri();
    void salinDanGanti();
};

void TestTextBlock::tambahTeksSendiri_data()
{
    QTest::addColumn<int>("panjang");
    // The first text fills the block's first room exactly, so the first copy of it makes the block grow.
    QTest::newRow("a text of the first room") << 1024;
    QTest::newRow("a text past the first room") << 5000;
    // Its room comes from a mapping of its own, which growing may move and unmap.
    QTest::newRow("a large text") << 300000;
}

// A view of one of the block's own texts, added to it: growing frees the buffer the view points into.
void TestTextBlock::tambahTeksSendiri()
{
    QFETCH(int, panjang);
    QString teks(panjang, Qt::Uninitialized);
    for (int i = 0; i < panjang; ++i)
        teks[i] = QChar(u'a' + i % 26);
    db::TextBlock block;
    QCOMPARE(block.append(teks), std::size_t(0));
    // Memory taken after each growth, so that the next one cannot grow the buffer where it is.
    std::vector<QByteArray> pagar;
    for (std::size_t i = 1; i <= 8; ++i) {
        QCOMPARE(block.append(block.view(0)), i);
        pagar.emplace_back(panjang * 2, 'x');
    }
    QCOMPARE(block.size(), std::size_t(9));
    for (std::size_t i = 0; i < block.size(); ++i)
        QVERIFY2(block.view(i) == teks, qPrintable(QStringLiteral("text %1 differs").arg(i)));
}

// A block started from one made once, some of its texts then replaced: the others
// stay as they were, in a block that held other texts before.
void TestTextBlock::salinDanGanti()
{
    db::TextBlock tetap;
    for (const char* teks : {"A.", "KETERANGAN", ":", "", "", "Nama", ":", ""})
        tetap.append(QString::fromLatin1(teks));
    db::TextBlock block;
    for (int i = 0; i < 20; ++i)
        block.append(QStringLiteral("lama %1").arg(i));
    block.assign(tetap);
    QCOMPARE(block.size(), tetap.size());
    const QString panjang(3000, u'p'); // past the room the block has: it grows
    block.replace(3, panjang);
    block.replace(4, block.view(3)); // a view of its own text, while the block grows
    block.replace(7, block.view(5)); // and while it does not
    block.append(QStringLiteral("akhir"));
    const QStringList expected{u"A."_s,   u"KETERANGAN"_s, u":"_s,    panjang,   panjang,
                               u"Nama"_s, u":"_s,          u"Nama"_s, u"akhir"_s};
    QStringList got;
    for (std::size_t i = 0; i < block.size(); ++i)
        got << block.at(i);
    QCOMPARE(got, expected);
    QCOMPARE(tetap.at(3), QString()); // the block it came from is untouched

    // A block started from an empty one is empty.
    block.assign(db::TextBlock());
    QVERIFY(block.empty());
}

QTEST_GUILESS_MAIN(TestTextBlock)
#include "tst_textblock.moc"
