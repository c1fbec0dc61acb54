#include "Engine/PrivacyStore.h"

#include "support/RecordingPreferences.h"

#include <gtest/gtest.h>

using namespace kestrove;

namespace {

using Set = std::set<std::string>;
using Value = Preferences::Value;

Set defaults()
{
    Set out;
    for (const auto& id : PrivacyPolicy::defaultPrivateBundleIDs()) {
        out.insert(id);
    }
    return out;
}

} // namespace

TEST(PrivacyStore, StoredValuesAndTheirDefaults)
{
    struct Row
    {
        const char* name;
        std::map<std::string, Value> stored;
        Set apps, domains;
        bool titles;
        std::optional<int> retention;
    };
    const Row rows[] = {
        {"nothing stored", {}, defaults(), {}, false, 30},
        {"empty apps honoured",
         {{PrivacyStore::kPrivateBundleIDsKey, {std::vector<std::string>{}}}},
         {},
         {},
         false,
         30},
        {"apps not texts",
         {{PrivacyStore::kPrivateBundleIDsKey, {std::vector<std::int64_t>{1}}}},
         defaults(),
         {},
         false,
         30},
        {"case collapses",
         {{PrivacyStore::kPrivateBundleIDsKey, {std::vector<std::string>{"Com.A", "com.a"}}},
          {PrivacyStore::kPrivateDomainsKey, {std::vector<std::string>{"Bank.COM"}}},
          {PrivacyStore::kStoreBrowserTitlesKey, {true}}},
         {"com.a"},
         {"bank.com"},
         true,
         30},
        {"zero is forever",
         {{PrivacyStore::kTitleRetentionDaysKey, {std::int64_t{0}}}},
         defaults(),
         {},
         false,
         std::nullopt},
        {"negative is forever",
         {{PrivacyStore::kTitleRetentionDaysKey, {std::int64_t{-3}}}},
         defaults(),
         {},
         false,
         std::nullopt},
        {"seven days",
         {{PrivacyStore::kTitleRetentionDaysKey, {std::int64_t{7}}}},
         defaults(),
         {},
         false,
         7},
        {"a whole double",
         {{PrivacyStore::kTitleRetentionDaysKey, {14.0}}},
         defaults(),
         {},
         false,
         14},
        {"text reads as zero",
         {{PrivacyStore::kTitleRetentionDaysKey, {std::string("90")}}},
         defaults(),
         {},
         false,
         std::nullopt},
        {"titles not a flag",
         {{PrivacyStore::kStoreBrowserTitlesKey, {std::int64_t{1}}}},
         defaults(),
         {},
         false,
         30},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingPreferences prefs;
        for (const auto& [key, value] : row.stored) {
            prefs.set(key, value);
        }
        PrivacyStore store(prefs);
        EXPECT_EQ(store.privateBundleIDs(), row.apps);
        EXPECT_EQ(store.privateDomains(), row.domains);
        EXPECT_EQ(store.storeBrowserTitles(), row.titles);
        EXPECT_EQ(store.titleRetentionDays(), row.retention);
        EXPECT_EQ(store.policy().titleRetentionDays(), row.retention);
    }
}

TEST(PrivacyStore, PrivateDomainIsTheBareHost)
{
    struct Row
    {
        const char* input;
        const char* stored; // "" when the input is ignored
    };
    const Row rows[] = {
        {" https://www.Example.com/path?q=1#top\n", "example.com"},
        {"bank.com:443", "bank.com"},
        {"me@bank.com", "bank.com"},
        {"https://me:secret@Bank.com:8443/login", "bank.com"},
        {"mail.example.org?x", "mail.example.org"},
        {"www.", ""},
        {"localhost", ""},
        {"https://", ""},
        {"", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        RecordingPreferences prefs;
        PrivacyStore store(prefs);
        int changes = 0;
        store.onChange = [&] { ++changes; };
        store.addPrivateDomain(row.input);
        const bool accepted = *row.stored != '\0';
        EXPECT_EQ(store.privateDomains(), accepted ? Set{row.stored} : Set{});
        EXPECT_EQ(changes, accepted ? 1 : 0);
        EXPECT_EQ(prefs.totalWrites(), accepted ? 4 : 0);
        store.addPrivateDomain(row.input); // already there, or still nothing
        EXPECT_EQ(changes, accepted ? 1 : 0);
    }
}

TEST(PrivacyStore, EveryOperationWritesAllKeysButObserversHearOnlyRealChanges)
{
    RecordingPreferences prefs;
    PrivacyStore store(prefs);
    int changes = 0, told = 0;
    store.onChange = [&] { ++changes; };
    store.observers().add([&] { ++told; });

    store.setPrivateApps({"Z.App", "a.app", "A.APP"});
    store.removePrivateApp("not.there");
    store.removePrivateDomain("not.there");
    store.setStoreBrowserTitles(false);
    store.setTitleRetentionDays(0);
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(told, 2); // the apps and the retention changed
    EXPECT_EQ(prefs.writes(PrivacyStore::kTitleRetentionDaysKey), 5);
    EXPECT_EQ(prefs.stringArray(PrivacyStore::kPrivateBundleIDsKey),
              (std::vector<std::string>{"a.app", "z.app"}));
    EXPECT_EQ(prefs.integer(PrivacyStore::kTitleRetentionDaysKey), 0);

    store.setPrivateApps({});
    PrivacyStore relaunched(prefs);
    EXPECT_EQ(relaunched.titleRetentionDays(), std::nullopt);
    EXPECT_TRUE(relaunched.privateBundleIDs().empty());
    relaunched.restoreDefaultPrivateApps();
    EXPECT_EQ(relaunched.privateBundleIDs(), defaults());
}
