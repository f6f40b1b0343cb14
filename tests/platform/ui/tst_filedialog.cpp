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
// column of its detail view shows its entries whole.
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
    QVERIFY(QDir(m_folder.path()).mkdir(u"Arsip Tahun Pelajaran Lalu"_s));
}

void TestFileDialog::detailColumnsWhole_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("save");
    QTest::addColumn<int>("entries"); // the folder and the files the filter shows
    QTest::addColumn<bool>("inView"); // every column shown without scrolling
    // As the program's windows ask for them.
    QTest::newRow("database location") << u"File Database Access 2000-2007  (*.mdb *.accdb)"_s << false << 5 << true;
    QTest::newRow("backup") << u"File Database (*.mdb)"_s << true << 4 << true;
    QTest::newRow("restore") << u"File Database (*.mdb)"_s << false << 4 << true;
    QTest::newRow("import workbook") << u"Excel file (*.xls *.xlsx)"_s << false << 3 << true;
    QTest::newRow("wallpaper") << u"File Gambar JPG (*.jpg)"_s << false << 2 << true;
    QTest::newRow("PDF") << u"File PDF (*.pdf)"_s << true << 2 << true;
    // Wider than the screen: the dialog takes the screen's width and the list scrolls.
    QTest::newRow("name longer than the screen") << u"Teks (*.txt)"_s << false << 2 << false;
}

void TestFileDialog::detailColumnsWhole()
{
    QFETCH(QString, filter);
    QFETCH(bool, save);
    QFETCH(int, entries);
    QFETCH(bool, inView);
    testing::SandboxEnvironment env; // the dialog's own remembered settings
    platform::FileDialog::Request request;
    request.title = u"Lokasi File Database"_s;
    request.folder = m_folder.path();
    request.filter = filter;
    request.save = save;

    // Read while the dialog is open, then cancelled.
    QStringList elided;
    QStringList outOfView;
    bool loaded = false;
    QRect frame;
    QString picture;
    QTimer::singleShot(0, this, [&] {
        QFileDialog* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible())
                dialog = d;
        }
        if (!dialog)
            return;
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
                    if (inView &&
                        header->sectionViewportPosition(c) + header->sectionSize(c) > view->viewport()->width())
                        outOfView << name;
                    for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r) {
                        const QModelIndex index = view->model()->index(r, c, view->rootIndex());
                        if (text.elided(view, index))
                            elided << index.data().toString();
                    }
                }
                const bool widest = dialog->frameGeometry().width() == dialog->screen()->availableGeometry().width();
                return elided.isEmpty() && outOfView.isEmpty() && (inView || widest);
            };
            (void)QTest::qWaitFor(cut); // what is still cut then is reported below
            frame = dialog->frameGeometry();
            picture = testing::saveWindowPicture(
                dialog, u"FileDialog-"_s + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
        }
        dialog->reject();
    });
    QVERIFY(platform::FileDialog::choose(nullptr, request).isNull());

    QVERIFY(loaded);
    QVERIFY2(elided.isEmpty(), qPrintable(u"cut: "_s + elided.join(u" | "_s)));
    QVERIFY2(outOfView.isEmpty(), qPrintable(u"out of view: "_s + outOfView.join(u" | "_s)));
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(room.contains(frame),
             qPrintable(u"%1,%2 %3x%4"_s.arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
    if (!inView)
        QCOMPARE(frame.width(), room.width());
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
