#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>

#include "data/store/AESUtils.h"
#include "data/store/CommonDataHanadler.h"
#include "data/store/CustomPlayerPrefes.h"
#include "data/store/LocalDataManager.h"
#include "engine/crypto.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "store_fixture.h"

namespace {

using store_test::StoredPlain;
using store_test::StoredValue;
using store_test::StoreTest;

TEST_F(StoreTest, EveryValueKindRoundTripsAndIsStoredAsItsText) {
  CustomPlayerPrefes store;
  store.ReadyToSave<bool>("b1", true);
  store.ReadyToSave<bool>("b0", false);
  store.ReadyToSave<int32_t>("i", INT32_MIN);
  store.ReadyToSave<int64_t>("l", int64_t{2147483648} * 3);
  store.ReadyToSave<std::string>("t", "Grüße, 塔");
  store.ReadyToSave<std::string>("json", R"({"a":[1,2]})");

  EXPECT_TRUE(store.ReadyToGetValue<bool>("b1", false));
  EXPECT_FALSE(store.ReadyToGetValue<bool>("b0", true));
  EXPECT_EQ(store.ReadyToGetValue<int32_t>("i", 7), INT32_MIN);
  EXPECT_EQ(store.ReadyToGetValue<int64_t>("l", int64_t{0}), int64_t{6442450944});
  EXPECT_EQ(store.ReadyToGetValue<std::string>("t", ""), "Grüße, 塔");
  EXPECT_EQ(store.ReadyToGetValue<std::string>("json", ""), R"({"a":[1,2]})");

  // What the entries hold, read without the game's helpers.
  EXPECT_EQ(StoredPlain("b1"), "1");
  EXPECT_EQ(StoredPlain("b0"), "0");
  EXPECT_EQ(StoredPlain("i"), "-2147483648");
  EXPECT_EQ(StoredPlain("l"), "6442450944");
  EXPECT_EQ(StoredPlain("t"), "Grüße, 塔");
}

TEST_F(StoreTest, EntryKeyIsMd5HexAndValueIsWholeBlocksOfBase64) {
  CustomPlayerPrefes store;
  struct Case {
    std::string plain;
    std::size_t base64Length;
  } cases[] = {
      {"", 0},
      {"0123456789abcdef", 24},
      {"0123456789abcdefg", 44},
      {"x", 24},
  };
  for (const auto& c : cases) {
    const std::string key = "k" + std::to_string(c.plain.size());
    store.Save(key, c.plain);
    const std::string hash = engine::Md5Hex(key);
    ASSERT_TRUE(engine::Prefs().HasKey(hash)) << key;
    EXPECT_EQ(engine::Prefs().GetString(hash).size(), c.base64Length) << key;
    EXPECT_EQ(store.GetValue(key, "default"), c.plain) << key;
  }
  EXPECT_EQ(engine::Md5Hex("DiamondCount").size(), 32u);
}

TEST_F(StoreTest, DecipheredTextLosesTrailingNulsOnly) {
  CustomPlayerPrefes store;
  store.Save("nul", std::string("a\0b\0\0", 5));
  EXPECT_EQ(store.GetValue("nul", ""), std::string("a\0b", 3));
}

// The store remembers what it last read and wrote; an entry that changed since (another
// instance, a repaired file) still reads as what it now holds, and a write of the remembered
// value writes its cipher again.
TEST_F(StoreTest, AnEntryChangedBehindTheStoreReadsAsItNowHolds) {
  CustomPlayerPrefes store;
  store.Save("other", "two");
  const std::string twoCipher = *StoredValue("other");
  const std::string entry = engine::Md5Hex("seen");
  struct Case {
    const char* what;
    std::string raw;       // the entry as it is changed behind the store
    std::string expected;  // what the store reads
  } cases[] = {
      {"another value's cipher", twoCipher, "two"},
      {"undecipherable text", "%%%%", "default"},
      {"removed", "", "default"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    store.Save("seen", "one");
    ASSERT_EQ(store.GetValue("seen", "default"), "one");
    if (c.raw.empty()) {
      engine::Prefs().DeleteKey(entry);
    } else {
      engine::Prefs().SetString(entry, c.raw);
    }
    engine::LogCapture log;
    EXPECT_EQ(store.GetValue("seen", "default"), c.expected);
    store.Save("seen", "one");
    EXPECT_EQ(StoredPlain("seen"), "one");
    EXPECT_EQ(store.GetValue("seen", "default"), "one");
  }
}

// An entry read as absent, or read and then left alone, is read again once anything changed the
// preferences: an entry added behind the store, or other preferences put in place.
TEST_F(StoreTest, AnEntryReadBeforeTheContentsChangedReadsAsItNowHolds) {
  CustomPlayerPrefes store;
  store.Save("other", "two");
  const std::string twoCipher = *StoredValue("other");
  EXPECT_EQ(store.GetValue("late", "default"), "default");
  EXPECT_EQ(store.GetValue("late", "default"), "default");
  engine::Prefs().SetString(engine::Md5Hex("late"), twoCipher);
  EXPECT_EQ(store.GetValue("late", "default"), "two");
  EXPECT_EQ(store.GetValue("late", "another default"), "two");

  auto other = engine::MakeMemoryPreferences();
  other->SetString(engine::Md5Hex("other"), twoCipher);
  engine::SetPrefs(std::move(other));
  EXPECT_EQ(store.GetValue("late", "default"), "default");
  EXPECT_EQ(store.GetValue("other", "default"), "two");
  engine::SetPrefs(engine::MakeMemoryPreferences());
  EXPECT_EQ(store.GetValue("other", "default"), "default");
}

// What a damaged file's salvage keeps: a store entry that deciphers, and the others' plain
// values while they are still text.
TEST_F(StoreTest, SoundEntriesDecipherOrAreText) {
  CustomPlayerPrefes store;
  store.Save("kept", "value");
  const std::string storeKey = engine::Md5Hex("kept");
  const struct {
    const char* what;
    std::string key;
    std::string value;
    bool sound;
  } cases[] = {
      {"a store entry", storeKey, *StoredValue("kept"), true},
      {"a store entry that does not decipher", storeKey, "%%%%", false},
      {"plain JSON", "plain", R"({"a":"Grüße, 塔 😀"})", true},
      {"an empty plain value", "plain", "", true},
      {"flipped bytes", "plain", "{\"a\":\x9d\x9e\x9f}", false},
      {"a cut sequence", "plain", "Gr\xc3", false},
      {"an overlong form", "plain", "\xc0\xaf", false},
      {"a surrogate", "plain", "\xed\xa0\x80", false},
      {"past U+10FFFF", "plain", "\xf4\x90\x80\x80", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CustomPlayerPrefes::IsSoundEntry(c.key, c.value), c.sound) << c.what;
  }
}

// A text saved for later is made once, when the preferences save or the key is read; a Save of
// the key replaces it.
TEST_F(StoreTest, ATextSavedForLaterIsMadeWhenTheStoreSavesOrReadsIt) {
  engine::SetPrefs(engine::MakeMemoryPreferences());  // its saves run the store's writes
  CustomPlayerPrefes store;
  int made = 0;
  std::string now = "a";
  auto text = [&] {
    ++made;
    return now;
  };
  store.SaveLater("later", text);
  now = "b";
  store.SaveLater("later", text);
  EXPECT_EQ(made, 0);
  EXPECT_FALSE(StoredValue("later").has_value());
  engine::Prefs().Save();
  EXPECT_EQ(made, 1);
  EXPECT_EQ(StoredPlain("later"), "b");

  now = "c";
  store.SaveLater("later", text);
  EXPECT_EQ(store.GetValue("later", ""), "c");
  engine::Prefs().Save();
  EXPECT_EQ(made, 2);

  store.SaveLater("later", text);
  store.Save("later", "d");
  engine::Prefs().Save();
  EXPECT_EQ(made, 2);
  EXPECT_EQ(StoredPlain("later"), "d");

  now = "e";
  store.SaveLater("later", text);
  CustomPlayerPrefes::WriteLater("later");
  EXPECT_EQ(made, 3);
  EXPECT_EQ(StoredPlain("later"), "e");
}

TEST_F(StoreTest, ReadingNeverWritesAndAStoredDefaultReadsBack) {
  CustomPlayerPrefes store;
  EXPECT_EQ(store.ReadyToGetValue<int32_t>("never", -1), -1);
  EXPECT_FALSE(StoredValue("never").has_value());

  store.ReadyToSave<int32_t>("same", -1);
  ASSERT_TRUE(StoredValue("same").has_value());
  EXPECT_EQ(StoredPlain("same"), "-1");
  EXPECT_EQ(store.ReadyToGetValue<int32_t>("same", -1), -1);
}

TEST_F(StoreTest, BooleanIsTrueOnlyForOne) {
  CustomPlayerPrefes store;
  store.ReadyToSave<int32_t>("flag", 2);
  EXPECT_FALSE(store.ReadyToGetValue<bool>("flag", true));
  store.ReadyToSave<int32_t>("flag", 1);
  EXPECT_TRUE(store.ReadyToGetValue<bool>("flag", false));
}

// An entry that does not decipher is replaced by its default's cipher (written at the next
// flush); one that deciphers but does not parse is kept for a later version to read.
TEST_F(StoreTest, UnreadableEntryReadsAsDefaultLogsOnceAndOnlyAnUndecipherableOneIsReplaced) {
  CustomPlayerPrefes store;
  store.Save("words", "not a number");
  store.Save("fortyTwo", "42");
  const std::string wordsCipher = *StoredValue("words");
  const std::string defaultCipher = *StoredValue("fortyTwo");
  struct Case {
    const char* key;
    std::string stored;  // the raw preference value
    std::string after;   // the raw value once read
  } cases[] = {
      {"notBase64", "%%%%", defaultCipher},
      {"notBlocks", engine::Base64Encode("short"), defaultCipher},
      {"words", wordsCipher, wordsCipher},
  };
  for (const auto& c : cases) {
    engine::Prefs().SetString(engine::Md5Hex(c.key), c.stored);
    engine::LogCapture log;
    EXPECT_EQ(store.ReadyToGetValue<int32_t>(c.key, 42), 42) << c.key;
    EXPECT_EQ(store.ReadyToGetValue<int32_t>(c.key, 42), 42) << c.key;
    EXPECT_EQ(log.Errors().size(), 1u) << c.key;
    EXPECT_TRUE(log.HasError(c.key)) << c.key;
    EXPECT_EQ(engine::Prefs().GetString(engine::Md5Hex(c.key)), c.after) << c.key;
  }
}

// What the salvage of a damaged file trusts: a store entry that deciphers, and a plain entry of
// the engine or the services only while it is still text (a damaged page flips its bytes).
TEST_F(StoreTest, AnEntryIsSoundWhenItDeciphersOrIsPlainText) {
  CustomPlayerPrefes store;
  store.Save("level", "12");
  const std::string cipher = *StoredValue("level");
  const std::string hash = engine::Md5Hex("level");
  std::string flipped = R"({"SDKs":{"admob":{"app_id":"sim"}}})";
  for (std::size_t i = 4; i < 12; ++i) flipped[i] = static_cast<char>(~flipped[i]);
  struct Case {
    const char* what;
    std::string key, value;
    bool sound;
  } cases[] = {
      {"store entry", hash, cipher, true},
      {"store entry not Base64", hash, "%%%%", false},
      {"plain JSON", "video_config", R"({"SDKs":{"admob":{"app_id":"sim"}}})", true},
      {"plain non-ASCII text", "name", "Grüße, 塔", true},
      {"plain empty", "init_time", "", true},
      {"plain with flipped bytes", "video_config", flipped, false},
      {"plain cut inside a character", "name", std::string("Gr\xC3", 3), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CustomPlayerPrefes::IsSoundEntry(c.key, c.value), c.sound) << c.what;
  }
}

TEST_F(StoreTest, SecretsNeverReachTheLog) {
  const auto pair = store_test::SettingsPair();
  engine::LogCapture log;
  CustomPlayerPrefes store;
  store.Save("x", "y");
  engine::Prefs().SetString(engine::Md5Hex("bad"), "%%%%");
  store.GetValue("bad", "");
  for (const auto& line : log.Lines()) {
    EXPECT_EQ(line.text.find(pair.key), std::string::npos);
  }
}

TEST_F(StoreTest, FlushNeedsMoreThanTwentySecondsSinceTheInstancesLastFlush) {
  CustomPlayerPrefes store;
  struct Step {
    double time;
    int savesAfter;
  } steps[] = {{5.0, 0}, {15.0, 0}, {20.0, 0}, {20.5, 1}, {30.0, 1}, {41.0, 2}};
  for (const auto& s : steps) {
    now_ = s.time;
    store.ReadyToSave<int32_t>("v", 1);
    EXPECT_EQ(saves_, s.savesAfter) << "write at " << s.time;
    EXPECT_EQ(store.ReadyToGetValue<int32_t>("v", 0), 1);  // readable before any flush
  }
}

TEST_F(StoreTest, ForcedSaveRestartsOnlyItsOwnInstancesClock) {
  LocalDataManager forced;
  LocalDataManager other;
  now_ = 10.0;
  forced.ForceSave();
  EXPECT_EQ(saves_, 1);

  now_ = 25.0;  // 15 s after the forced flush, 25 s after the other's start
  forced.SaveDataGuide<bool>("a", true);
  EXPECT_EQ(saves_, 1);
  other.SaveDataGuide<bool>("b", true);
  EXPECT_EQ(saves_, 2);
}

TEST_F(StoreTest, PerSceneKeysIncludeTheActiveSceneName) {
  LocalDataManager data;
  std::string scene = "MainScene";
  LocalDataManager::SetActiveSceneName([&] { return scene; });
  data.SaveDataByScene<int64_t>(SceneDataKey::UserCurrentCoins, int64_t{5});
  scene = "OtherScene";
  EXPECT_EQ(data.GetDataByScene<int64_t>(SceneDataKey::UserCurrentCoins, int64_t{0}), 0);
  data.SaveDataByScene<int64_t>(SceneDataKey::UserCurrentCoins, int64_t{9});

  EXPECT_EQ(StoredPlain("MainScene/UserCurrentCoins"), "5");
  EXPECT_EQ(StoredPlain("OtherScene/UserCurrentCoins"), "9");
}

// Without test hooks the store follows the running engine: its engine time and its active scene.
TEST(StoreOnTheEngine, FlushesOnEngineTimeAndKeysByTheActiveScene) {
  Utils::SingletonRegistry::ResetAll();
  int saves = 0;
  engine::SetPrefs(std::make_unique<store_test::CountingPrefs>(&saves));
  {
    engine::Engine game;
    game.RegisterScene("ArenaScene", [] {});
    LocalDataManager data;
    data.SaveDataByScene<int64_t>(SceneDataKey::UserTotalCoins, int64_t{1});  // before any scene
    ASSERT_TRUE(game.LoadScene("ArenaScene"));
    game.RunFrames(60 * 20);  // 20 s: not yet more than the interval
    data.SaveDataByScene<int64_t>(SceneDataKey::UserTotalCoins, int64_t{2});
    EXPECT_EQ(saves, 0);
    game.RunFrames(60);
    data.SaveDataByScene<int64_t>(SceneDataKey::UserTotalCoins, int64_t{3});
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(StoredPlain("MainScene/UserTotalCoins"), "1");
    EXPECT_EQ(StoredPlain("ArenaScene/UserTotalCoins"), "3");
  }
  engine::SetPrefs(nullptr);
}

TEST(AESUtils, RefusesAnEmptyKeyOrIvWithTheFixedTexts) {
  const std::string iv = engine::Base64Encode(std::string(16, 'i'));
  const std::string key(32, 'k');
  struct Case {
    bool encrypt;
    std::string key;
    std::string iv;
    const char* text;
  } cases[] = {
      {true, "", iv, "keyStr can not be null"},
      {true, key, "", "IVStr can not be null"},
      {false, "", iv, "key can not be null"},
      {false, key, "", "iv can not be null"},
  };
  for (const auto& c : cases) {
    try {
      if (c.encrypt) {
        AESUtils::AESEncrtyptToStr("x", c.key, c.iv);
      } else {
        AESUtils::AESDecryptToStr("", c.key, c.iv);
      }
      ADD_FAILURE() << c.text;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.text);
    }
  }
  EXPECT_EQ(AESUtils::AESDecryptToStr(AESUtils::AESEncrtyptToStr("abc", key, iv), key, iv), "abc");
}

// The store file of a process that wrote and forced its values, then ended without any clean-up,
// holds every forced value when the next process opens it.
TEST(StoreFile, ForcedValuesSurviveTheEndOfTheProcess) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("mergetd-store-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto opened = engine::OpenSqlitePreferences(dir);
    if (!opened.prefs) ::_exit(2);
    engine::SetPrefs(std::move(opened.prefs));
    auto& common = CommonDataHanadler::Instance();
    common.SetCurrentDiamondCount(321);
    common.SetGamePlayTime(int64_t{5000000000});
    common.SetUserID("user-1");
    LocalDataManager offline;
    offline.SaveDataCommon<std::string>(CommonDatakey::OfflineSaveModelStr, R"({"t":1})");
    offline.ForceSave();
    ::_exit(0);  // no destructors, no further saves
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  Utils::SingletonRegistry::ResetAll();
  auto opened = engine::OpenSqlitePreferences(dir);
  ASSERT_TRUE(opened.prefs) << opened.error;
  engine::SetPrefs(std::move(opened.prefs));
  auto& common = CommonDataHanadler::Instance();
  EXPECT_EQ(common.CurrentDiamondCount(), 321);
  EXPECT_EQ(common.GamePlayTime(), int64_t{5000000000});
  EXPECT_EQ(common.UserID(), "user-1");
  EXPECT_EQ(common.OfflineSaveModelStr(), R"({"t":1})");
  Utils::SingletonRegistry::ResetAll();
  engine::SetPrefs(nullptr);
  std::filesystem::remove_all(dir);
}

}  // namespace
