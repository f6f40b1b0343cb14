/*
 * Tests db::StatementCache with a fake statement whose finalizer records its id in g_finalized and
 * then deletes it, so each test checks which statements the cache finalized. Statements enter
 * through adopt, are taken again through acquire and are handed back through release, and init
 * empties the set before each test.
 */
#include "platform/db/StatementCache.h"

#include <QtTest>

#include <set>

namespace {

struct FakeStatement
{
    int id;
};

// This set is shared by every test, which is why init clears it before each one.
std::set<int> g_finalized;

// The cache calls this finalizer, which deletes the statement, so a statement the cache took must
// not also be deleted by the test.
void finalizeFake(FakeStatement* s)
{
    g_finalized.insert(s->id);
    delete s;
}

using Cache = db::StatementCache<FakeStatement, finalizeFake>;

QString sqlOf(int i)
{
    return QStringLiteral("SELECT %1").arg(i);
}

} // namespace

class TestStatementCache : public QObject
{
    Q_OBJECT

private slots:
    void init() { g_finalized.clear(); }
    void keepsWhatIsUsedNowWhenFull();
    void aRunningStatementIsNeitherHandedOutTwiceNorEvicted();
    void everythingFinalizedAtTheEnd();
};

// Once full, the statement used longest ago makes room, not the new one.
void TestStatementCache::keepsWhatIsUsedNowWhenFull()
{
    Cache cache(3);
    for (int i = 1; i <= 3; ++i) {
        QVERIFY(cache.adopt(sqlOf(i), new FakeStatement{i}));
        cache.release(sqlOf(i));
    }
    QVERIFY(cache.acquire(sqlOf(1))); // 1 is used again: 2 is now the oldest
    cache.release(sqlOf(1));
    QVERIFY(cache.adopt(sqlOf(4), new FakeStatement{4}));
    cache.release(sqlOf(4));
    // After reusing 1, the order from oldest is 2, 3, 1, so adopting 4 evicts 2.
    QCOMPARE(g_finalized, std::set<int>{2});
    QCOMPARE(cache.size(), 3);
    QVERIFY(!cache.acquire(sqlOf(2)));
    for (int i : {1, 3, 4}) {
        FakeStatement* s = cache.acquire(sqlOf(i));
        QVERIFY(s && s->id == i);
        cache.release(sqlOf(i));
    }
}

void TestStatementCache::aRunningStatementIsNeitherHandedOutTwiceNorEvicted()
{
    Cache cache(1);
    QVERIFY(cache.adopt(sqlOf(1), new FakeStatement{1})); // running
    QVERIFY(!cache.acquire(sqlOf(1)));                    // the same text nested: prepared apart
    auto* nested = new FakeStatement{10};
    QVERIFY(!cache.adopt(sqlOf(1), nested));
    // The refused adopt left nested with the test, which must delete it itself.
    delete nested;
    auto* other = new FakeStatement{2};
    QVERIFY(!cache.adopt(sqlOf(2), other)); // full, and the only one is running
    delete other;
    QVERIFY(g_finalized.empty());
    cache.release(sqlOf(1));
    QVERIFY(cache.adopt(sqlOf(2), new FakeStatement{2}));
    QCOMPARE(g_finalized, std::set<int>{1});
    cache.release(sqlOf(2));
}

void TestStatementCache::everythingFinalizedAtTheEnd()
{
    {
        Cache cache(4);
        for (int i = 1; i <= 3; ++i)
            cache.adopt(sqlOf(i), new FakeStatement{i});
    }
    // Destroying the cache finalizes every statement it holds, even those never released.
    QCOMPARE(g_finalized, (std::set<int>{1, 2, 3}));
}

QTEST_GUILESS_MAIN(TestStatementCache)
#include "tst_statementcache.moc"
