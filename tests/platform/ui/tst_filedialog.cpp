#include "platform/ui/Application.h"
#include "platform/ui/FileDialog.h"
#include "support/Artifacts.h"
#include "support/Doubles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using namespace Qt::Literals::StringLiterals;

// The program's own file dialog on the smallest screen it is used on: every
// column of its detail view shows its entries whole, but for a name too long for
// the room the others leave it, and whatever the folder holds the dialog stays
// as it opened.
class TestFileDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void detailColumnsWhole_data();
    void detailColumnsWhole();

private:
    QTemporaryDir m_folder;
};

namespace {

// Whether the view draws an item's text shortened, as the style lays it out.
class ItemText : public QStyledItemDelegate
{
public:
    bool elided(const QTreeView* view, const QModelIndex& index) const
    {
        QStyle* style = view->style();
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.rect = view->visualRect(index);
        const int icon = style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
        option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(icon, icon);
        option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        option.textElideMode = view->textElideMode();
        initStyleOption(&option, index);
        const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &option, view);
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        return option.fontMetrics.horizontalAdvance(option.text) > text.width() - 2 * margin;
    }
};

} // namespace

void TestFileDialog::initTestCase()
{
    platform::setUpApplication();
    QVERIFY(m_folder.isValid());
    QCOMPARE(QGuiApplication::primaryScreen()->size(), QSize(1024, 768));
    // Sizes from none to gigabytes, names short and long, types the program opens and saves.
    const QList<QPair<QString, qint64>> files{
        {u"DataSiswa.mdb"_s, 57'344},
        {u"Data Siswa SMA Negeri 1 Tahun Ajaran 2023-2024.accdb"_s, 1'300'000},
        {u"Cadangan.mdb"_s, 0},
        {u"Arsip Lengkap Seluruh Siswa Sejak Berdiri.mdb"_s, 3'650'000'000},
        {u"Daftar Siswa Kelas X.xlsx"_s, 9'000},
        {u"nilai.xls"_s, 123'456},
        {u"wallpaper.jpg"_s, 845'000},
        {u"Profil Siswa Ani.pdf"_s, 56'100},
        {u"Catatan"_s + u" panjang sekali"_s.repeated(14) + u".txt"_s, 10},
    };
    for (const auto& [name, size] : files) {
        QFile f(m_folder.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(size)); // sparse: the size costs no disk
    }
    // A folder of earlier years, with a backup named at length (131 characters).
    QDir archive(m_folder.path());
    QVERIFY(archive.mkdir(u"Arsip Tahun Pelajaran Lalu"_s) && archive.cd(u"Arsip Tahun Pelajaran Lalu"_s));
    for (const auto& [name, size] : QList<QPair<QString, qint64>>{
             {u"DataSiswa 2019.mdb"_s, 2'400'000},
             {u"Cadangan Data Siswa SMA Negeri 1 Tahun Pelajaran 2019-2020 Semester Ganjil dan Genap Sebelum Pindah "
              u"ke Server Sekolah yang Baru.mdb"_s,
              2'350'000}}) {
        QFile f(archive.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(size));
    }
}

void TestFileDialog::detailColumnsWhole_data()
{
    QTest::addColumn<QString>("folder"); // inside the test's folder
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("save");
    QTest::addColumn<int>("entries");       // the folders and the files the filter shows
    QTest::addColumn<QString>("shortened"); // the start of the one name shown shortened
    // As the program's windows ask for them.
    QTest::newRow("database location") << QString() << u"File Database Access 2000-2007  (*.mdb *.accdb)"_s << false
                                       << 5 << QString();
    QTest::newRow("backup") << QString() << u"File Database (*.mdb)"_s << true << 4 << QString();
    QTest::newRow("restore") << QString() << u"File Database (*.mdb)"_s << false << 4 << QString();
    QTest::newRow("import workbook") << QString() << u"Excel file (*.xls *.xlsx)"_s << false << 3 << QString();
    QTest::newRow("wallpaper") << QString() << u"File Gambar JPG (*.jpg)"_s << false << 2 << QString();
    QTest::newRow("PDF") << QString() << u"File PDF (*.pdf)"_s << true << 2 << QString();
    // Too long for the name column: shortened in its middle, the dates beside it whole.
    QTest::newRow("name of 131 characters")
        << u"Arsip Tahun Pelajaran Lalu"_s << u"File Database (*.mdb)"_s << false << 2 << u"Cadangan Data Siswa"_s;
    QTest::newRow("name longer than the screen") << QString() << u"Teks (*.txt)"_s << false << 2 << u"Catatan"_s;
}

void TestFileDialog::detailColumnsWhole()
{
    QFETCH(QString, folder);
    QFETCH(QString, filter);
    QFETCH(bool, save);
    QFETCH(int, entries);
    QFETCH(QString, shortened);
    testing::SandboxEnvironment env; // the dialog's own remembered settings
    platform::FileDialog::Request request;
    request.title = u"Lokasi File Database"_s;
    request.folder = QDir(m_folder.path()).filePath(folder);
    request.filter = filter;
    request.save = save;

    // Read while the dialog is open, then cancelled.
    QStringList elided;
    QStringList outOfView;
    bool loaded = false;
    QRect opened;
    QRect frame;
    Qt::TextElideMode elideMode = Qt::ElideNone;
    QString picture;
    QTimer::singleShot(0, this, [&] {
        QFileDialog* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible())
                dialog = d;
        }
        if (!dialog)
            return;
        opened = dialog->frameGeometry(); // before the folder's entries come in
        auto* view = dialog->findChild<QTreeView*>(u"treeView"_s);
        if (view && view->isVisible()) {
            loaded = QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) == entries; });
            ItemText text;
            auto cut = [&] {
                elided.clear();
                outOfView.clear();
                QHeaderView* header = view->header();
                for (int c = 0; c < header->count(); ++c) {
                    const QString name = view->model()->headerData(c, Qt::Horizontal).toString();
                    if (header->sectionSizeHint(c) > header->sectionSize(c))
                        elided << name;
                    if (header->sectionViewportPosition(c) + header->sectionSize(c) > view->viewport()->width())
                        outOfView << name;
                    for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r) {
                        const QModelIndex index = view->model()->index(r, c, view->rootIndex());
                        if (text.elided(view, index))
                            elided << index.data().toString();
                    }
                }
                const bool asShortened =
                    shortened.isEmpty() ? elided.isEmpty() : elided.size() == 1 && elided[0].startsWith(shortened);
                return asShortened && outOfView.isEmpty();
            };
            (void)QTest::qWaitFor(cut); // what is still cut then is reported below
            frame = dialog->frameGeometry();
            elideMode = view->textElideMode();
            picture = testing::saveWindowPicture(
                dialog, u"FileDialog-"_s + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
        }
        dialog->reject();
    });
    QVERIFY(platform::FileDialog::choose(nullptr, request).isNull());

    QVERIFY(loaded);
    QVERIFY2(outOfView.isEmpty(), qPrintable(u"out of view: "_s + outOfView.join(u" | "_s)));
    // Where and as large as it opened.
    QCOMPARE(frame, opened);
    QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(frame));
    if (shortened.isEmpty()) {
        QVERIFY2(elided.isEmpty(), qPrintable(u"cut: "_s + elided.join(u" | "_s)));
    } else {
        // Its start and its end shown, the part between them left out.
        QVERIFY2(elided.size() == 1 && elided[0].startsWith(shortened), qPrintable(u"cut: "_s + elided.join(u" | "_s)));
        QCOMPARE(elideMode, Qt::ElideMiddle);
    }
    QVERIFY(!picture.isEmpty());
}

// A screen of 1024x768 for the offscreen platform, made before the application object.
int main(int argc, char** argv)
{
    QTemporaryDir config;
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        QFile f(config.filePath(u"screen.json"_s));
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1024, "height": 768,
                   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        f.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + f.fileName().toLocal8Bit());
    }
    QApplication app(argc, argv);
    TestFileDialog test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filedialog.moc"
