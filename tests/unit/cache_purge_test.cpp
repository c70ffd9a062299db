/*
 * Checks a cache purge in two halves: the plan drawn up from website records, and the run that
 * applies it to a store. The plan tests compare a whole PurgePlan, which is a record count
 * followed by steps pairing a mask of kinds with positions in the input. The run tests fill a fake
 * store, set its failure switches before the call, then compare the returned count with what the
 * fake kept and which removals it was asked for.
 */
#include "cache/cache_purge.h"

#include <gtest/gtest.h>

#include "browser/fake/fake_website_data.h"

namespace {

using browser::DataKind;
using browser::DataKinds;
using browser::WebsiteRecord;
using cache::PlanCachePurge;
using cache::PurgePlan;
using cache::PurgeStep;

// Casts one kind to the mask type, so that the constants below can be joined with | and tested
// with &.
constexpr DataKinds Kinds(DataKind kind) {
    return static_cast<DataKinds>(kind);
}
constexpr DataKinds Cookies = Kinds(DataKind::Cookies);
constexpr DataKinds Disk = Kinds(DataKind::DiskCache);
constexpr DataKinds Memory = Kinds(DataKind::MemoryCache);
constexpr DataKinds Local = Kinds(DataKind::LocalStorage);
constexpr DataKinds Session = Kinds(DataKind::SessionStorage);
constexpr DataKinds IndexedDb = Kinds(DataKind::IndexedDb);
constexpr DataKinds Hsts = Kinds(DataKind::HstsList);
constexpr DataKinds AppCache = Kinds(DataKind::OfflineApplicationCache);
constexpr DataKinds CacheStorage = Kinds(DataKind::CacheStorage);
constexpr DataKinds Workers = Kinds(DataKind::ServiceWorkerRegistrations);
constexpr DataKinds Other = Kinds(DataKind::Other);

// In the last case records 0 and 3 give up Disk, and 2 and 4 give up Memory | Disk, which makes
// two steps. Record 1 has only cookies, so it appears in no step but still counts towards the 5.
TEST(CachePurgePlan, TakesTheCacheKindsAndNothingElseAndCountsEveryRecord) {
    struct Case {
        const char* what;
        std::vector<DataKinds> records;
        PurgePlan plan;
    };
    const Case cases[] = {
        {"an empty store", {}, {0, {}}},
        {"only cookie records: nothing removed, all counted", {Cookies, Cookies, Cookies}, {3, {}}},
        {"state that is not cache stays",
         {Local | Session | IndexedDb | Hsts | Other, Cookies | Local},
         {2, {}}},
        {"a record with a cookie and a disk cache gives up the cache only",
         {Cookies | Disk},
         {1, {PurgeStep{Disk, {0}}}}},
        {"every cache kind goes",
         {Memory | Disk | AppCache | CacheStorage | Workers | Cookies | Local},
         {1, {PurgeStep{Memory | Disk | AppCache | CacheStorage | Workers, {0}}}}},
        {"records giving up the same kinds are one step, in the order met",
         {Disk | Cookies, Cookies, Memory | Disk, Disk, Local | Memory | Disk},
         {5, {PurgeStep{Disk, {0, 3}}, PurgeStep{Memory | Disk, {2, 4}}}}},
    };
    for (const Case& c : cases) {
        std::vector<WebsiteRecord> records;
        for (std::size_t i = 0; i < c.records.size(); ++i)
            records.push_back({"site" + std::to_string(i), c.records[i]});
        EXPECT_EQ(PlanCachePurge(records), c.plan) << c.what;
    }
}

TEST(CachePurgePlan, NeverTakesCookiesStorageOrTheHstsList) {
    for (DataKinds kept : {Cookies, Local, Session, IndexedDb, Hsts, Other})
        EXPECT_EQ(cache::CacheKinds & kept, 0u) << kept;
}

struct PurgeCacheTest : ::testing::Test {
    browser::fake::FakeWebsiteData store;
};

// The result is 4, the records walked, although only three lose anything. d.example held nothing
// but Disk, so its record disappears from the store.
TEST_F(PurgeCacheTest, RemovesTheCacheKeepsTheRestAndReturnsTheRecordsWalked) {
    store.records = {{"a.example", Cookies | Disk | Local},
                     {"b.example", Cookies},
                     {"c.example", Memory | Disk | IndexedDb},
                     {"d.example", Disk}};
    EXPECT_EQ(cache::PurgeCache(store), 4);
    const std::vector<WebsiteRecord> left = {
        {"a.example", Cookies | Local}, {"b.example", Cookies}, {"c.example", IndexedDb}};
    EXPECT_EQ(store.records, left);
}

// The two removals differ in kinds, so they are separate steps. With equal kinds they would share
// one step, and nothing would show that the walk continues after the failure.
TEST_F(PurgeCacheTest, AFailedRemovalIsIgnoredAndTheWalkGoesOn) {
    store.records = {{"fails.example", Disk}, {"b.example", Memory}, {"c.example", Cookies}};
    store.failingSites = {"fails.example"};
    EXPECT_EQ(cache::PurgeCache(store), 3);
    using Removal = browser::fake::FakeWebsiteData::Removal;
    const std::vector<Removal> asked = {{{"fails.example"}, Disk}, {{"b.example"}, Memory}};
    EXPECT_EQ(store.removals, asked);
    const std::vector<WebsiteRecord> left = {{"fails.example", Disk}, {"c.example", Cookies}};
    EXPECT_EQ(store.records, left);
}

TEST_F(PurgeCacheTest, OnlyCookieRecordsRemoveNothing) {
    store.records = {{"a.example", Cookies}, {"b.example", Cookies}};
    EXPECT_EQ(cache::PurgeCache(store), 2);
    EXPECT_TRUE(store.removals.empty());
}

// No result must stay distinct from a count of 0, which would read as an empty store.
TEST_F(PurgeCacheTest, ARefusedWalkIsNoResultAndRemovesNothing) {
    store.records = {{"a.example", Disk}};
    store.refuses = true;
    EXPECT_EQ(cache::PurgeCache(store), std::nullopt);
    EXPECT_TRUE(store.removals.empty());
}

}  // namespace
