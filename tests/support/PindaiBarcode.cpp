#include "support/PindaiBarcode.h"

#include <QList>

#include <map>

namespace testing {

namespace {

// Code 39 as the symbology lays it out, written here without the renderer's
// table: nine elements (bar, space, ..., bar), "w" wide and "n" narrow. Forty
// characters have two wide bars and one wide space: four groups of ten by the
// place of the wide space, the same ten pairs of wide bars in each group.
// Four more have three wide spaces and no wide bar.
std::map<QString, QChar> symbologi()
{
    const QString urutan = QStringLiteral("1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ-. *");
    const int pasangan[10][2] = {{1, 5}, {2, 5}, {1, 2}, {3, 5}, {1, 3}, {2, 3}, {4, 5}, {1, 4}, {2, 4}, {3, 4}};
    const int spasiLebar[4] = {2, 3, 4, 1};
    std::map<QString, QChar> peta;
    auto pola = [](const QList<int>& batangLebar, const QList<int>& spasiLebarnya) {
        QString p;
        for (int e = 0; e < 9; ++e) {
            const bool batang = e % 2 == 0;
            const int nomor = e / 2 + 1;
            p += (batang ? batangLebar.contains(nomor) : spasiLebarnya.contains(nomor)) ? QLatin1Char('w')
                                                                                        : QLatin1Char('n');
        }
        return p;
    };
    for (int g = 0; g < 4; ++g) {
        for (int i = 0; i < 10; ++i)
            peta[pola({pasangan[i][0], pasangan[i][1]}, {spasiLebar[g]})] = urutan.at(g * 10 + i);
    }
    peta[pola({}, {1, 2, 3})] = QLatin1Char('$');
    peta[pola({}, {1, 2, 4})] = QLatin1Char('/');
    peta[pola({}, {1, 3, 4})] = QLatin1Char('+');
    peta[pola({}, {2, 3, 4})] = QLatin1Char('%');
    return peta;
}

} // namespace

Pindaian pindai(const QImage& image, int y, int w, int x0, int x1, bool longgar)
{
    Pindaian hasil;
    struct Lari
    {
        bool hitam;
        int panjang;
    };
    QList<Lari> lari;
    if (x1 < 0)
        x1 = image.width();
    for (int x = x0; x < x1; ++x) {
        const bool hitam = qGray(image.pixel(x, y)) < 128;
        if (!lari.isEmpty() && lari.last().hitam == hitam)
            ++lari.last().panjang;
        else
            lari.append({hitam, 1});
    }
    auto modul = [w, longgar](const Lari& l) {
        if (longgar)
            return 2 * l.panjang >= w ? (2 * l.panjang + w) / (2 * w) : -1;
        return l.panjang % w == 0 ? l.panjang / w : -1;
    };
    static const std::map<QString, QChar> peta = symbologi();
    qsizetype i = 0;
    for (;;) {
        if (i >= lari.size() || lari[i].hitam) {
            hasil.galat = QStringLiteral("no space before a character at run %1").arg(i);
            return hasil;
        }
        if (i == lari.size() - 1) {
            // The trailing space, and the module of background unless a border took it.
            const int akhir = longgar ? modul(lari[i]) * w : lari[i].panjang;
            if (akhir < w || akhir > 2 * w)
                hasil.galat = QStringLiteral("the row ends with %1 pixels of white").arg(lari[i].panjang);
            return hasil;
        }
        if (modul(lari[i]) != 1) {
            hasil.galat = QStringLiteral("a gap of %1 pixels").arg(lari[i].panjang);
            return hasil;
        }
        ++i;
        QString pola;
        for (int e = 0; e < 9; ++e, ++i) {
            if (i >= lari.size() || lari[i].hitam != (e % 2 == 0) || modul(lari[i]) < 1 || modul(lari[i]) > 2) {
                hasil.galat = QStringLiteral("element %1 of character %2 unreadable").arg(e).arg(hasil.teks.size());
                return hasil;
            }
            pola += modul(lari[i]) == 2 ? QLatin1Char('w') : QLatin1Char('n');
        }
        hasil.pola << pola;
        const auto k = peta.find(pola);
        hasil.teks += k == peta.end() ? QChar(u'?') : k->second;
    }
}

bool semuaPutih(const QImage& image, int dariBaris)
{
    for (int y = dariBaris; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
        }
    }
    return true;
}

} // namespace testing
