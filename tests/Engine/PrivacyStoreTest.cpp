#include "Engine/PrivacyStore.h"

#include "support/RecordingPreferences.h"

#include <gtest/gtest.h>

using namespace kestrove;

namespace {

using Set = std::set<std::string>;
using Texts = std::vector<std::string>;
using Value = Preferences::Value;

const Set& defaults()
{
    return PrivacyPolicy::defaultPrivateBundleIDs();
}

} // namespace

TEST(PrivacyStore, StoredValuesAndTheirDefaults)
{
    struct Row
    {
        const char* key;
        std::optional<Value> stored;
        Set apps;
        std::optional<int> retention;
    };
    const auto whole = [](std::int64_t n) { return Value{n}; };
    const Row rows[] = {
        {"", std::nullopt, defaults(), 30},
        {PrivacyStore::kPrivateBundleIDsKey, Value{Texts{}}, {}, 30},
        {PrivacyStore::kPrivateBundleIDsKey, Value{std::vector<std::int64_t>{1}}, defaults(), 30},
        {PrivacyStore::kPrivateBundleIDsKey, Value{Texts{"Com.A", "com.a"}}, {"com.a"}, 30},
        {PrivacyStore::kTitleRetentionDaysKey, whole(0), defaults(), std::nullopt},
        {PrivacyStore::kTitleRetentionDaysKey, whole(-3), defaults(), std::nullopt},
        {PrivacyStore::kTitleRetentionDaysKey, whole(7), defaults(), 7},
        {PrivacyStore::kTitleRetentionDaysKey, Value{14.0}, defaults(), 14},
        {PrivacyStore::kTitleRetentionDaysKey, Value{std::string("90")}, defaults(), std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.key << " row " << (&row - rows));
        RecordingPreferences prefs;
        if (row.stored) {
            prefs.set(row.key, *row.stored);
        }
        PrivacyStore store(prefs);
        EXPECT_EQ(store.privateBundleIDs(), row.apps);
        EXPECT_EQ(store.policy().titleRetentionDays(), row.retention);
        EXPECT_TRUE(store.privateDomains().empty());
        EXPECT_FALSE(store.storeBrowserTitles());
    }
    RecordingPreferences prefs;
    prefs.setStringArray(PrivacyStore::kPrivateDomainsKey, {"Bank.COM", "bank.com"});
    prefs.setBool(PrivacyStore::kStoreBrowserTitlesKey, true);
    const PrivacyStore store(prefs);
    EXPECT_EQ(store.privateDomains(), Set{"bank.com"});
    EXPECT_TRUE(store.storeBrowserTitles());
}

TEST(PrivacyStore, PrivateDomainIsTheBareHost)
{
    const std::pair<const char*, const char*> rows[] = {
        {" https://www.Example.com/path?q=1#top\n", "example.com"},
        {"bank.com:443", "bank.com"},
        {"me@bank.com", "bank.com"},
        {"https://me:secret@Bank.com:8443/login", "bank.com"},
        {"mail.example.org?x", "mail.example.org"},
        {"www.", ""},
        {"localhost", ""},
        {"https://", ""},
    };
    for (const auto& [input, host] : rows) {
        SCOPED_TRACE(input);
        RecordingPreferences prefs;
        PrivacyStore store(prefs);
        int changes = 0;
        store.onChange = [&] { ++changes; };
        store.addPrivateDomain(input);
        store.addPrivateDomain(input); // already there, or still nothing
        const bool accepted = *host != '\0';
        EXPECT_EQ(store.privateDomains(), accepted ? Set{host} : Set{});
        EXPECT_EQ(changes, accepted ? 1 : 0);
        EXPECT_EQ(prefs.totalWrites(), accepted ? 4 : 0);
    }
}

TEST(PrivacyStore, EveryOperationWritesAllKeysButObserversHearOnlyRealChanges)
{
    RecordingPreferences prefs;
    PrivacyStore store(prefs);
    int changes = 0, told = 0;
    store.onChange = [&] { ++changes; };
    const auto subscription = store.observers().subscribe([&] { ++told; });

    store.setPrivateApps({"Z.App", "a.app", "A.APP"});
    store.removePrivateApp("not.there");
    store.removePrivateDomain("not.there");
    store.setStoreBrowserTitles(false);
    store.setTitleRetentionDays(0);
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(told, 2); // the apps and the retention changed
    EXPECT_EQ(prefs.writes(PrivacyStore::kPrivateDomainsKey), 5);
    EXPECT_EQ(prefs.stringArray(PrivacyStore::kPrivateBundleIDsKey), (Texts{"a.app", "z.app"}));
    EXPECT_EQ(prefs.integer(PrivacyStore::kTitleRetentionDaysKey), 0);

    store.setPrivateApps({});
    PrivacyStore relaunched(prefs);
    EXPECT_EQ(relaunched.titleRetentionDays(), std::nullopt);
    EXPECT_TRUE(relaunched.privateBundleIDs().empty());
    relaunched.restoreDefaultPrivateApps();
    EXPECT_EQ(relaunched.privateBundleIDs(), defaults());
}
