#include "core/Tabel.h"
#include "platform/db/EmbeddedDatabase.h"
#include "platform/db/ServerDatabase.h"
#include "students/HapusSiswa.h"
#include "students/RecordSiswa.h"
#include "students/SimpanSiswa.h"
#include "support/Doubles.h"
#include "support/RegisterDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdio>

// Several workstations on one register at once, each a process of its own with
// its own connection, saving, editing and deleting students through the
// program's own save and delete. Afterwards every save reported as done must be
// stored whole, every refusal must have changed nothing, and the row count must
// be exactly what the reports add up to.

using namespace students;

namespace {

constexpr int kSimpan = 250;      // new students per workstation
constexpr int kEditSendiri = 80;  // of its own, edited
constexpr int kEditTetangga = 20; // of the next workstation's, edited as well (the next one edits them too)
constexpr int kHapusDari = 200;   // its own from here on are deleted: 50 of them
const QString kNisSama = QStringLiteral("SAMA");
const QString kKunci = QStringLiteral("kunci beban");

QString nisDari(int pemilik, int i)
{
    return QStringLiteral("W%1-%2").arg(pemilik).arg(i, 3, 10, QLatin1Char('0'));
}

// The values a writer puts in the 78 fields: version 0 is the save, version e+1
// the edit by workstation e. Each field tells whose it is, so a row mixed from
// two writes shows.
IsianSiswa isianUntuk(const QString& nis, int versi)
{
    IsianSiswa out;
    int k = 0;
    for (const KolomSiswa* kolom : kolomInput()) {
        if (kolom->kolom == QLatin1String("NIS"))
            out.push_back(nis);
        else
            out.push_back(QStringLiteral("%1 v%2 k%3 \u00e9\u20ac").arg(nis).arg(versi).arg(k) +
                          QString(k % 7 * 20, QLatin1Char('x')));
        ++k;
    }
    return out;
}

// Waits until every workstation has reached this point (a file each in the shared folder).
bool tungguSemua(const QString& folder, const QString& titik, int diri, int jumlah)
{
    QFile tanda(QDir(folder).filePath(QStringLiteral("%1-%2").arg(titik).arg(diri)));
    if (!tanda.open(QIODevice::WriteOnly))
        return false;
    tanda.close();
    QElapsedTimer timer;
    timer.start();
    while (QDir(folder).entryList({titik + QStringLiteral("-*")}, QDir::Files).size() < jumlah) {
        if (timer.elapsed() > 90000)
            return false;
        QThread::msleep(5);
    }
    return true;
}

const char* kata(HasilSimpan::Status s)
{
    switch (s) {
    case HasilSimpan::Tersimpan:
        return "ok";
    case HasilSimpan::GagalTulis:
        return "gagal";
    case HasilSimpan::Sibuk:
        return "sibuk";
    case HasilSimpan::Terputus:
        return "putus";
    case HasilSimpan::NisKosong:
    case HasilSimpan::TerlaluPanjang:
        break;
    }
    return "tolak";
}

// One workstation: its own connection, its saves, its edits, its deletes; each outcome on a line of its own.
int workstation(const QString& engine, const QString& database, int diri, int jumlah, const QString& folder)
{
    db::Error error;
    const db::ConnectionPtr c = engine == QLatin1String("server")
                                    ? db::openServer(testing::TestServer::address(database), &error)
                                    : db::openEmbedded(database, kKunci, &error);
    if (!c) {
        std::printf("X tidak terbuka: %s\n", qPrintable(error.message));
        return 1;
    }
    auto out = [](const QString& line) {
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
    };

    if (!tungguSemua(folder, QStringLiteral("mulai"), diri, jumlah))
        return 2;
    for (int i = 0; i < kSimpan; ++i) {
        const QString nis = nisDari(diri, i);
        out(QStringLiteral("S %1 %2").arg(nis, QLatin1String(kata(simpanSiswaBaru(*c, isianUntuk(nis, 0)).status))));
    }

    // Two workstations save the same new number at the same moment.
    if (!tungguSemua(folder, QStringLiteral("sama"), diri, jumlah))
        return 2;
    if (diri < 2) {
        const HasilSimpan h = simpanSiswaBaru(*c, isianUntuk(kNisSama, diri + 1));
        // What the input dialog would show for it.
        const QString pesan = h.status == HasilSimpan::GagalTulis ? pesanGagalSimpanBaru()
                              : h.status == HasilSimpan::Sibuk    ? QStringLiteral("sibuk")
                                                                  : QString();
        out(QStringLiteral("S %1 %2 %3 %4").arg(kNisSama, QLatin1String(kata(h.status))).arg(diri + 1).arg(pesan));
    }

    if (!tungguSemua(folder, QStringLiteral("edit"), diri, jumlah))
        return 2;
    // The next workstation's first students first: it edits them at the same time.
    const int tetangga = (diri + 1) % jumlah;
    QList<QString> target;
    for (int i = 0; i < kEditTetangga; ++i)
        target << nisDari(tetangga, i);
    for (int i = 0; i < kEditSendiri; ++i)
        target << nisDari(diri, i);
    for (const QString& nis : std::as_const(target)) {
        const HasilSimpan h = simpanEditSiswa(*c, nis, isianUntuk(nis, diri + 1));
        out(QStringLiteral("E %1 %2 %3").arg(nis).arg(diri + 1).arg(QLatin1String(kata(h.status))));
    }

    if (!tungguSemua(folder, QStringLiteral("hapus"), diri, jumlah))
        return 2;
    testing::RecordingMessageBox boxes;
    for (int i = kHapusDari; i < kSimpan; ++i) {
        const QString nis = nisDari(diri, i);
        boxes.queueAnswer(platform::MessageBox::Yes);
        boxes.queueAnswer(platform::MessageBox::Yes);
        const qsizetype before = boxes.shown.size();
        BarisSiswa baris;
        baris.teks[0] = nis;
        const bool dihapus = HapusSiswa(*c, baris);
        // The third box is the report of a deletion done, or the busy message.
        const QString akhir = boxes.shown.size() > before + 2 ? boxes.shown.last().text : QString();
        out(QStringLiteral("D %1 %2 %3")
                .arg(nis, dihapus ? QStringLiteral("ok") : QStringLiteral("tidak"),
                     akhir.endsWith(QLatin1String("Telah berhasil dihapus")) ? QStringLiteral("laporan")
                     : akhir.isEmpty()                                       ? QStringLiteral("-")
                                                                             : QStringLiteral("sibuk")));
    }
    out(QStringLiteral("R %1").arg(db::busyRetries()));
    return 0;
}

} // namespace

class TestBeban : public QObject
{
    Q_OBJECT

private slots:
    void delapanWorkstationDiServer();
    void empatProsesPadaSatuBerkas();

private:
    void jalankan(db::Engine engine, int jumlah);
};

void TestBeban::delapanWorkstationDiServer()
{
    SKIP_UNLESS_TEST_SERVER();
    jalankan(db::Engine::Server, 8);
}

void TestBeban::empatProsesPadaSatuBerkas()
{
    jalankan(db::Engine::Embedded, 4);
}

void TestBeban::jalankan(db::Engine engine, int jumlah)
{
    testing::SandboxEnvironment env;
    QTemporaryDir sync;
    QVERIFY(sync.isValid());
    QString database;
    std::unique_ptr<testing::RegisterDatabase> server;
    db::ConnectionPtr c;
    if (engine == db::Engine::Server) {
        server = std::make_unique<testing::RegisterDatabase>(engine, env.path(QString()));
        SKIP_UNLESS_READY(*server);
        database = server->name();
        c = server->connection();
    } else {
        database = env.path(QStringLiteral("Beban.mdb"));
        c = db::createEmbedded(database, kKunci);
        QVERIFY(c);
        core::kirimPerintah(c, core::perintahBuatTabel(c->engine()));
        core::kirimPerintah(c, core::perintahTambahKolom(c->engine()));
    }

    QElapsedTimer timer;
    timer.start();
    std::vector<std::unique_ptr<QProcess>> proses;
    for (int w = 0; w < jumlah; ++w) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--workstation"),
                  engine == db::Engine::Server ? QStringLiteral("server") : QStringLiteral("embedded"), database,
                  QString::number(w), QString::number(jumlah), sync.path()});
        proses.push_back(std::move(p));
    }
    QStringList baris;
    bool selesai = true;
    for (auto& p : proses) {
        // The whole run stays well under two minutes; a workstation left waiting is a failure.
        const qint64 sisa = qMax<qint64>(1000, 100000 - timer.elapsed());
        if (!p->waitForFinished(int(sisa))) {
            p->kill();
            p->waitForFinished();
            selesai = false;
        }
        baris << QString::fromUtf8(p->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0,
                 qPrintable(QString::fromUtf8(p->readAllStandardError()) +
                            baris.filter(QStringLiteral("X ")).join(QLatin1Char(' '))));
    }
    QVERIFY2(selesai, "a workstation did not finish in time");
    const double detik = double(timer.elapsed()) / 1000.0;

    // What the workstations report.
    QHash<QString, int> simpanOk;     // NIS -> version saved
    QHash<QString, QSet<int>> editOk; // NIS -> versions written by edits reported done
    QSet<QString> hapusOk;
    int simpan = 0, simpanDitolakGanda = 0, simpanSibuk = 0, simpanGagal = 0;
    int edit = 0, editSibuk = 0, editGagal = 0;
    int hapus = 0, hapusSibuk = 0, hapusLain = 0, laporanHapus = 0;
    int ulang = 0;
    for (const QString& line : std::as_const(baris)) {
        const QStringList f = line.split(QLatin1Char(' '));
        if (f.at(0) == QLatin1String("S")) {
            const bool sama = f.at(1) == kNisSama;
            if (f.at(2) == QLatin1String("ok")) {
                ++simpan;
                simpanOk.insert(f.at(1), sama ? f.at(3).toInt() : 0);
            } else if (f.at(2) == QLatin1String("sibuk")) {
                ++simpanSibuk;
            } else if (sama && f.at(2) == QLatin1String("gagal")) {
                ++simpanDitolakGanda;
                QCOMPARE(line.section(QLatin1Char(' '), 4), pesanGagalSimpanBaru());
            } else {
                ++simpanGagal;
            }
        } else if (f.at(0) == QLatin1String("E")) {
            if (f.at(3) == QLatin1String("ok")) {
                ++edit;
                editOk[f.at(1)].insert(f.at(2).toInt());
            } else if (f.at(3) == QLatin1String("sibuk")) {
                ++editSibuk;
            } else {
                ++editGagal;
            }
        } else if (f.at(0) == QLatin1String("D")) {
            if (f.at(2) == QLatin1String("ok")) {
                ++hapus;
                hapusOk.insert(f.at(1));
                laporanHapus += f.at(3) == QLatin1String("laporan");
            } else if (f.at(3) == QLatin1String("sibuk")) {
                ++hapusSibuk;
            } else {
                ++hapusLain;
            }
        } else if (f.at(0) == QLatin1String("R")) {
            ulang += f.at(1).toInt();
        }
    }

    // What the register holds.
    db::ConnectionPtr baca = engine == db::Engine::Server ? server->open() : db::openEmbedded(database, kKunci);
    QVERIFY(baca);
    const QStringList kolom = namaKolomSiswa();
    const db::Result r = baca->query(QStringLiteral("SELECT %1 FROM MASTERSISWA").arg(kolom.join(QLatin1String(", "))));
    QVERIFY2(r.ok(), qPrintable(r.error.message));
    QHash<QString, const db::Row*> tersimpan;
    for (const db::Row& row : r.rows)
        tersimpan.insert(row.at(0).text(), &row);

    // Each row whole, as one writer wrote it, and only the rows the reports account for.
    auto versiDari = [&](const db::Row& row, const QString& nis, int versi) {
        const IsianSiswa isian = isianUntuk(nis, versi);
        for (int k = 0; k < kolom.size(); ++k) {
            const int j = indeksInput(kolom.at(k));
            const db::Value& v = row.at(std::size_t(k));
            if (j < 0) {
                if (!v.isNull()) // the three dates no window writes
                    return false;
            } else if (v.isNull() || v.text() != *isian[std::size_t(j)]) {
                return false;
            }
        }
        return true;
    };
    int hilang = 0;
    int rusak = 0;
    for (auto it = simpanOk.constBegin(); it != simpanOk.constEnd(); ++it) {
        const QString& nis = it.key();
        if (hapusOk.contains(nis)) {
            if (tersimpan.contains(nis))
                ++rusak; // deleted as reported, yet still there
            continue;
        }
        if (!tersimpan.contains(nis)) {
            ++hilang;
            continue;
        }
        // The edits came after every save: the last edit reported done stands, or the save when none did.
        const QSet<int> edits = editOk.value(nis);
        const QSet<int> boleh = edits.isEmpty() ? QSet<int>{it.value()} : edits;
        bool cocok = false;
        for (int versi : boleh)
            cocok = cocok || versiDari(*tersimpan.value(nis), nis, versi);
        if (!cocok)
            ++rusak;
    }
    int asing = 0;
    for (auto it = tersimpan.constBegin(); it != tersimpan.constEnd(); ++it)
        asing += !simpanOk.contains(it.key());

    std::printf("load test (%s, %d %s): %d saves done, %d refused as duplicate, %d refused as busy, %d failed; "
                "%d edits done, %d busy, %d failed; %d deletes done, %d busy, %d not done; %d retries; "
                "%d rows; lost %d, damaged %d, unaccounted %d; %.1f s\n",
                engine == db::Engine::Server ? "server" : "embedded file", jumlah,
                engine == db::Engine::Server ? "workstations" : "processes", simpan, simpanDitolakGanda, simpanSibuk,
                simpanGagal, edit, editSibuk, editGagal, hapus, hapusSibuk, hapusLain, ulang, int(r.rows.size()),
                hilang, rusak, asing, detik);
    std::fflush(stdout);

    QCOMPARE(hilang, 0);
    QCOMPARE(rusak, 0);
    QCOMPARE(asing, 0);
    QCOMPARE(int(r.rows.size()), simpan - hapus);
    // The two saves of the same number: one stored, the other refused with the duplicate message.
    QVERIFY(simpanOk.contains(kNisSama));
    QCOMPARE(simpanDitolakGanda + simpanSibuk + simpanGagal + simpan, jumlah * kSimpan + 2);
    QCOMPARE(simpanDitolakGanda, 1);
    QCOMPARE(simpanGagal, 0);
    QCOMPARE(editGagal, 0);
    QCOMPARE(hapusLain, 0);
    QCOMPARE(laporanHapus, hapus);
    QCOMPARE(edit + editSibuk, jumlah * (kEditSendiri + kEditTetangga));
    QCOMPARE(hapus + hapusSibuk, jumlah * (kSimpan - kHapusDari));
    QVERIFY2(detik < 110, "the load test must stay under two minutes");
    if (engine == db::Engine::Server) {
        // No transaction of the workstations left open or waiting on the server (other
        // tests share the server, so only sessions on this test's database count).
        const db::Result trx = baca->query(
            QStringLiteral("SELECT COUNT(*) FROM information_schema.INNODB_TRX t "
                           "JOIN information_schema.PROCESSLIST p ON p.ID = t.trx_mysql_thread_id WHERE p.DB = ?"),
            {db::Value(database)});
        QVERIFY(trx.ok());
        QCOMPARE(trx.rows.at(0).at(0).text(), QStringLiteral("0"));
    }
}

int main(int argc, char** argv)
{
    if (argc == 7 && qstrcmp(argv[1], "--workstation") == 0) {
        QCoreApplication app(argc, argv);
        return workstation(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), std::atoi(argv[4]),
                           std::atoi(argv[5]), QString::fromLocal8Bit(argv[6]));
    }
    QCoreApplication app(argc, argv);
    TestBeban test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_beban.moc"
