#include "platform/db/EmbeddedDatabase.h"
#include "platform/db/EmbeddedLike.h"
#include "support/Doubles.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTest>

#include <sqlite3.h>

using namespace Qt::Literals::StringLiterals;

Q_DECLARE_METATYPE(db::Value)

// The embedded engine's LIKE is the program's own: it must answer as the
// engine's built-in one does, without its exponential backtracking, and a
// search must stop when its pattern costs far more per row than the row is
// long, and only then.
class TestEmbeddedLike : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void samaDenganMesin_data();
    void samaDenganMesin();
    void samaDenganMesinUntukSemuaPolaPendek();
    void samaDenganMesinUntukPolaAcak();
    void polaBerbahayaDijawab();
    void pencarianDihentikan_data();
    void pencarianDihentikan();
    void langkahDibagiAntarBaris_data();
    void langkahDibagiAntarBaris();

private:
    // The built-in LIKE of the engine, on a bare in-memory database.
    struct Mesin
    {
        sqlite3* db = nullptr;
        Mesin() { sqlite3_open(":memory:", &db); }
        ~Mesin() { sqlite3_close(db); }
    };
    static bool bareRun(sqlite3* db, const QString& sql)
    {
        return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // The first value of a statement's first row: "1", "0", "NULL" or "error: <message>".
    static QString bare(sqlite3* db, const QString& sql, const db::Params& params)
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
            return u"error: "_s + QString::fromUtf8(sqlite3_errmsg(db));
        for (std::size_t i = 0; i < params.size(); ++i) {
            const QByteArray v = params[i].text().toUtf8();
            if (params[i].isNull())
                sqlite3_bind_null(stmt, int(i) + 1);
            else
                sqlite3_bind_text(stmt, int(i) + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        }
        QString out;
        if (sqlite3_step(stmt) == SQLITE_ROW)
            out = sqlite3_column_type(stmt, 0) == SQLITE_NULL
                      ? u"NULL"_s
                      : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        else
            out = u"error: "_s + QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(stmt);
        return out;
    }
    QString ours(const QString& sql, const db::Params& params)
    {
        const db::Result r = m_db->query(sql, params);
        if (!r.ok())
            return u"error: "_s + r.error.message;
        return r.rows.front().front().isNull() ? u"NULL"_s : r.rows.front().front().text();
    }
    // The text with its control characters (U+0080 among them) written as \uXXXX, for a message.
    static QString tampak(const QString& text)
    {
        QString out;
        for (const QChar c : text)
            out += c.category() == QChar::Other_Control ? u"\\u%1"_s.arg(uint(c.unicode()), 4, 16, QChar(u'0'))
                                                        : QString(c);
        return out;
    }
    static QString like(bool escape) { return escape ? u"SELECT ? LIKE ? ESCAPE ?"_s : u"SELECT ? LIKE ?"_s; }

    std::unique_ptr<testing::SandboxEnvironment> m_env;
    db::ConnectionPtr m_db;
};

void TestEmbeddedLike::init()
{
    m_env = std::make_unique<testing::SandboxEnvironment>();
    m_db = db::createEmbedded(QDir(m_env->path(QString())).filePath(u"like.mdb"_s), u"kunci"_s);
    QVERIFY(m_db);
}

void TestEmbeddedLike::cleanup()
{
    m_db.reset();
    m_env.reset();
}

void TestEmbeddedLike::samaDenganMesin_data()
{
    QTest::addColumn<db::Value>("text");
    QTest::addColumn<db::Value>("pattern");
    QTest::addColumn<bool>("withEscape");
    QTest::addColumn<db::Value>("escape");
    const db::Value none;
    QTest::newRow("plain, case of A to Z") << db::Value("Budi Santoso") << db::Value("%SANTOSO") << false << none;
    QTest::newRow("accented letters keep their case")
        << db::Value(u"ÉLISE"_s) << db::Value(u"élise"_s) << false << none;
    QTest::newRow("accented letter, same case") << db::Value(u"Élise"_s) << db::Value(u"%lis_"_s) << false << none;
    QTest::newRow("underscore is one character, also a wide one")
        << db::Value(u"a€b"_s) << db::Value(u"a_b"_s) << false << none;
    QTest::newRow("percent across everything") << db::Value("abc") << db::Value("%%%") << false << none;
    QTest::newRow("empty text, percent") << db::Value("") << db::Value("%") << false << none;
    QTest::newRow("empty text, underscore") << db::Value("") << db::Value("_") << false << none;
    QTest::newRow("empty pattern") << db::Value("a") << db::Value("") << false << none;
    QTest::newRow("NUL ends the text") << db::Value(u"ab\u0000cd"_s) << db::Value("ab") << false << none;
    QTest::newRow("NUL ends the pattern") << db::Value("abx") << db::Value(u"ab\u0000zz%"_s) << false << none;
    QTest::newRow("NULL text") << none << db::Value("%") << false << none;
    QTest::newRow("NULL pattern") << db::Value("a") << none << false << none;
    QTest::newRow("escaped percent") << db::Value("100%") << db::Value("%0!%") << true << db::Value("!");
    QTest::newRow("escaped percent is no wildcard") << db::Value("1000") << db::Value("%0!%") << true << db::Value("!");
    QTest::newRow("escaped underscore") << db::Value("a_b") << db::Value("a!_b") << true << db::Value("!");
    QTest::newRow("escaped escape") << db::Value("a!b") << db::Value("a!!b") << true << db::Value("!");
    QTest::newRow("escape at the end") << db::Value("a!") << db::Value("a!") << true << db::Value("!");
    QTest::newRow("escape of two characters") << db::Value("a") << db::Value("a") << true << db::Value("!!");
    QTest::newRow("empty escape") << db::Value("a") << db::Value("a") << true << db::Value("");
    QTest::newRow("percent as escape") << db::Value("5x") << db::Value("5%%") << true << db::Value("%");
    QTest::newRow("percent as escape, escaped percent")
        << db::Value("5%") << db::Value("5%%") << true << db::Value("%");
    QTest::newRow("percent as escape, at the end") << db::Value("5") << db::Value("5%") << true << db::Value("%");
    QTest::newRow("underscore as escape") << db::Value("ab") << db::Value("a__") << true << db::Value("_");
    QTest::newRow("underscore as escape, escaped underscore")
        << db::Value("a_") << db::Value("a__") << true << db::Value("_");
    // Right after a '%' the engine takes '_' as one character, though it is the escape character.
    QTest::newRow("underscore as escape, after a percent")
        << db::Value("ab") << db::Value("%_") << true << db::Value("_");
    QTest::newRow("underscore as escape, two after a percent")
        << db::Value("a") << db::Value("%__") << true << db::Value("_");
    QTest::newRow("underscore as escape, after a percent and escaping later")
        << db::Value("xa_b") << db::Value("%_a__b") << true << db::Value("_");
    // U+0080 is looked for byte by byte after a '%': it matches the last byte of "À" too.
    QTest::newRow("U+0080 after a percent, inside another letter")
        << db::Value(u"xÀb"_s) << db::Value(u"%\u0080B"_s) << false << none;
    QTest::newRow("wide escape") << db::Value("a%") << db::Value(u"a€%"_s) << true << db::Value(u"€"_s);
    QTest::newRow("backtracking to the last percent")
        << db::Value("xaab aaab") << db::Value("%a%ab%b") << false << none;
    QTest::newRow("pattern at the engine's length limit")
        << db::Value(QString(50000, u'a')) << db::Value(QString(50000, u'a')) << false << none;
    QTest::newRow("pattern over the engine's length limit")
        << db::Value("a") << db::Value(QString(50001, u'a')) << false << none;
}

void TestEmbeddedLike::samaDenganMesin()
{
    QFETCH(db::Value, text);
    QFETCH(db::Value, pattern);
    QFETCH(bool, withEscape);
    QFETCH(db::Value, escape);
    Mesin mesin;
    db::Params params{text, pattern};
    if (withEscape)
        params.push_back(escape);
    QCOMPARE(ours(like(withEscape), params), bare(mesin.db, like(withEscape), params));
}

void TestEmbeddedLike::samaDenganMesinUntukSemuaPolaPendek()
{
    // Every pattern of up to four characters against every text of up to four, with and without an escape.
    auto semua = [](const QString& alphabet, int length) {
        QStringList out{QString()};
        QStringList last{QString()};
        for (int n = 1; n <= length; ++n) {
            QStringList next;
            for (const QString& s : last)
                for (const QChar c : alphabet)
                    next << s + c;
            out << next;
            last = next;
        }
        return out;
    };
    const QStringList patterns = semua(u"aA%_!"_s, 4);
    const QStringList texts = semua(u"abAé_"_s, 4);
    Mesin mesin;
    QVERIFY(m_db->begin().ok());
    for (const auto& [table, values] : {std::pair{u"p"_s, patterns}, std::pair{u"t"_s, texts}}) {
        QVERIFY(m_db->execute(u"CREATE TABLE %1 (v TEXT)"_s.arg(table)).ok());
        QVERIFY(bareRun(mesin.db, u"CREATE TABLE %1 (v TEXT)"_s.arg(table)));
        for (const QString& v : values) {
            // Only the letters of the two alphabets and no quote: written into the statement as they are.
            const QString insert = u"INSERT INTO %1 VALUES ('%2')"_s.arg(table, v);
            QVERIFY(m_db->execute(insert).ok());
            QVERIFY(bareRun(mesin.db, insert));
        }
    }
    QVERIFY(m_db->commit().ok());
    for (const QString& escape : {QString(), u" ESCAPE '!'"_s}) {
        const QString sql = u"SELECT group_concat(t.v LIKE p.v%1, '') FROM p, t"_s.arg(escape);
        const QString expected = bare(mesin.db, sql, {});
        QCOMPARE(expected.size(), patterns.size() * texts.size());
        QCOMPARE(ours(sql, {}), expected);
    }
}

void TestEmbeddedLike::samaDenganMesinUntukPolaAcak()
{
    // Letters of both cases, letters of two, three and four bytes ("À" ends in the byte that is
    // U+0080 in the engine's search after a '%'), the wildcards, and the escape characters.
    const QStringList letters{u"a"_s, u"A"_s,      u"b"_s, u"B"_s, u"é"_s, u"É"_s, u"€"_s,
                              u"À"_s, u"\u0080"_s, u"𐐀"_s, u"!"_s, u"%"_s, u"_"_s};
    const QStringList escapes{QString(), u"_"_s, u"%"_s, u"a"_s, u"A"_s, u"!"_s, u"é"_s};
    constexpr int kCases = 120000;
    // A fixed seed: a failing case is the same in every run.
    QRandomGenerator random(20240611);
    auto letter = [&] { return letters.at(random.bounded(int(letters.size()))); };

    // The same cases on two bare connections, one with the program's LIKE in place of the engine's.
    Mesin mesin;
    Mesin kami;
    db::StatementLimit limit;
    QVERIFY(db::installLike(kami.db, &limit));
    for (sqlite3* db : {mesin.db, kami.db})
        QVERIFY(bareRun(db, u"CREATE TABLE c (t TEXT, p TEXT, e TEXT)"_s) && bareRun(db, u"BEGIN"_s));
    sqlite3_stmt* insert[2] = {};
    QCOMPARE(sqlite3_prepare_v2(mesin.db, "INSERT INTO c VALUES (?, ?, ?)", -1, &insert[0], nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_prepare_v2(kami.db, "INSERT INTO c VALUES (?, ?, ?)", -1, &insert[1], nullptr), SQLITE_OK);
    QStringList cases;
    for (int i = 0; i < kCases; ++i) {
        const QString escape = escapes.at(random.bounded(int(escapes.size())));
        QString pattern;
        for (int n = random.bounded(9); n > 0; --n)
            pattern += letter();
        QString text;
        if (random.bounded(2) == 0) {
            // Made from the pattern, so that many match: each wildcard stands for a few letters, and
            // the case of a letter may change.
            for (const QChar c : pattern) {
                if (c == u'%') {
                    for (int n = random.bounded(3); n > 0; --n)
                        text += letter();
                } else if (c == u'_') {
                    text += letter();
                } else {
                    text += random.bounded(2) ? QString(c).toUpper() : QString(c);
                }
            }
        } else {
            for (int n = random.bounded(11); n > 0; --n)
                text += letter();
        }
        cases << u"%1 LIKE %2 ESCAPE %3"_s.arg(text, pattern, escape.isNull() ? u"none"_s : escape);
        const QByteArray values[3] = {text.toUtf8(), pattern.toUtf8(), escape.toUtf8()};
        for (sqlite3_stmt* stmt : insert) {
            for (int v = 0; v < 3; ++v) {
                if (v == 2 && escape.isNull())
                    sqlite3_bind_null(stmt, 3);
                else
                    sqlite3_bind_text(stmt, v + 1, values[v].constData(), int(values[v].size()), SQLITE_STATIC);
            }
            QCOMPARE(sqlite3_step(stmt), SQLITE_DONE);
            sqlite3_reset(stmt);
        }
    }
    for (sqlite3_stmt* stmt : insert)
        sqlite3_finalize(stmt);
    const QString sql =
        u"SELECT group_concat(CASE WHEN e IS NULL THEN t LIKE p ELSE t LIKE p ESCAPE e END, '') FROM c"_s;
    const QString expected = bare(mesin.db, sql, {});
    const QString answered = bare(kami.db, sql, {});
    QCOMPARE(expected.size(), kCases);
    // Enough of each answer for the comparison to mean something.
    QVERIFY(expected.count(u'1') > kCases / 5 && expected.count(u'0') > kCases / 5);
    for (int i = 0; i < kCases; ++i) {
        if (answered.at(i) != expected.at(i))
            QFAIL(qPrintable(u"%1: %2, the engine %3"_s.arg(tampak(cases.at(i)), answered.at(i), expected.at(i))));
    }
}

void TestEmbeddedLike::polaBerbahayaDijawab()
{
    // Each "%a" before a letter the text lacks doubled the engine's time: a run of one letter
    // took more than 40 s. Now the answer comes at once.
    const QString run(1000, u'a');
    QCOMPARE(ours(like(false), {db::Value(run), db::Value("%a%a%a%a%a%a%a%b")}), u"0"_s);
    QCOMPARE(ours(like(false), {db::Value(run), db::Value("%a%a%a%a%a%a%a%")}), u"1"_s);
    QCOMPARE(ours(like(false), {db::Value(run + u'b'), db::Value("%a%a%a%a%a%a%a%b")}), u"1"_s);
    const db::Error error = m_db->search(like(false), {db::Value(run), db::Value("%a%a%a%a%a%a%a%b")},
                                         [](const db::RowCursor&) { return true; });
    QVERIFY2(error.ok(), qPrintable(error.message));
}

void TestEmbeddedLike::pencarianDihentikan_data()
{
    QTest::addColumn<QString>("pola");
    QTest::addColumn<bool>("dihentikan");
    QTest::addColumn<int>("ditemukan");
    // Against a run of 1,000 letters "a", as long as the texts of a row the register joins can be.
    QTest::newRow("one letter") << u"%a%"_s << false << 1;
    QTest::newRow("anything") << u"%"_s << false << 1;
    QTest::newRow("many wildcards") << u"%a%a%a%a%a%a%a%b"_s << false << 0;
    // The longest part that is never stopped, at its dearest: it nearly matches at every place.
    QTest::newRow("a part of 62 letters nearly matching everywhere")
        << QString(u'%' + QString(61, u'a') + u"b%"_s) << false << 0;
    QTest::newRow("a part of 300 letters nearly matching everywhere")
        << QString(u'%' + QString(299, u'a') + u"b%"_s) << true << 0;
    // The dearest part of all: half as long as the text, 250 steps for each of its letters.
    QTest::newRow("a part of 500 letters nearly matching everywhere")
        << QString(u'%' + QString(499, u'a') + u"b%"_s) << true << 0;
    // Once the text has run out, no later place can match: this one costs a step per letter.
    QTest::newRow("a part longer than the text") << QString(u'%' + QString(2000, u'a') + u'%') << false << 0;
    QTest::newRow("pattern too complex") << QString(u'%' + QString(50000, u'a') + u'%') << true << 0;
}

void TestEmbeddedLike::pencarianDihentikan()
{
    QFETCH(QString, pola);
    QFETCH(bool, dihentikan);
    QFETCH(int, ditemukan);
    QVERIFY(m_db->execute(u"CREATE TABLE s (v TEXT)"_s).ok());
    QVERIFY(m_db->execute(u"INSERT INTO s VALUES (?)"_s, {db::Value(QString(1000, u'a'))}).ok());
    const QString sql = u"SELECT v FROM s WHERE v LIKE ?"_s;
    int rows = 0;
    const db::Error error = m_db->search(sql, {db::Value(pola)}, [&rows](const db::RowCursor&) {
        ++rows;
        return true;
    });
    QCOMPARE(error.kind, dihentikan ? db::ErrorKind::TooCostly : db::ErrorKind::None);
    QCOMPARE(rows, ditemukan);
    // Only searches are counted: the same statement read otherwise runs to its end,
    // but for a pattern the engine itself refuses.
    const db::Result read = m_db->query(sql, {db::Value(pola)});
    QCOMPARE(read.error.kind, pola.size() > 50000 ? db::ErrorKind::Other : db::ErrorKind::None);
    QCOMPARE(int(read.rows.size()), ditemukan);
}

void TestEmbeddedLike::langkahDibagiAntarBaris_data()
{
    QTest::addColumn<QString>("baris");
    QTest::addColumn<bool>("dihentikan");
    // One letter a row, in the table's order: "m" is a run of 1,000 letters "a" on which
    // the pattern is dear (it is stopped alone), "k" a run of 1,000 "b" on which it is cheap.
    QTest::newRow("a dear row alone") << u"m"_s << true;
    QTest::newRow("cheap rows save for a dear row after them") << u"kkkkm"_s << false;
    QTest::newRow("saved nothing yet when the dear row comes first") << u"mkkkk"_s << true;
    QTest::newRow("the dear rows spend more than the cheap ones saved") << u"kkkkmm"_s << true;
}

// The allowance of a search adds up across its rows: what a cheap row leaves is
// there for a dear one later, and what a dear row spends beyond its own share is
// gone for the rows after it.
void TestEmbeddedLike::langkahDibagiAntarBaris()
{
    QFETCH(QString, baris);
    QFETCH(bool, dihentikan);
    QVERIFY(m_db->execute(u"CREATE TABLE s (v TEXT)"_s).ok());
    for (const QChar jenis : baris)
        QVERIFY(
            m_db->execute(u"INSERT INTO s VALUES (?)"_s, {db::Value(QString(1000, jenis == u'm' ? u'a' : u'b'))}).ok());
    const QString pola = u'%' + QString(299, u'a') + u"b%"_s;
    const db::Error error = m_db->search(u"SELECT v FROM s WHERE v LIKE ? ORDER BY rowid"_s, {db::Value(pola)},
                                         [](const db::RowCursor&) { return true; });
    QCOMPARE(error.kind, dihentikan ? db::ErrorKind::TooCostly : db::ErrorKind::None);
}

QTEST_GUILESS_MAIN(TestEmbeddedLike)
#include "tst_embeddedlike.moc"
