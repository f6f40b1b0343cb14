#include "platform/db/TextBlock.h"

#include <QTest>

#include <vector>

// The block of texts the long lists keep their cells in.
class TestTextBlock : public QObject
{
    Q_OBJECT

private slots:
    void tambahTeksSendiri_data();
    void tambahTeksSendiri();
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

QTEST_GUILESS_MAIN(TestTextBlock)
#include "tst_textblock.moc"
