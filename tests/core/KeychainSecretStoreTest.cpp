/*
 * Checks KeychainSecretStore both with a keyring and without one. With a keyring, secrets persist
 * across store objects and are kept apart per data folder. When no keyring answers within the
 * given timeout, the store falls back to memory, which a new store object does not share.
 */
#include "core/KeychainSecretStore.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString DataDirA = u"/srv/vidorka-test/a/"_s;
const QString DataDirB = u"/srv/vidorka-test/b/"_s;

// Runs only inside the private session bus and keyring that CTest starts, never against the
// user's own keyring.
TEST(Keyring, SecretsPersistPerDataFolder)
{
    if (qEnvironmentVariable("VIDORKA_PRIVATE_KEYRING") != u"1")
        GTEST_SKIP() << "needs the private keyring started by CTest";

    KeychainSecretStore a(DataDirA);
    EXPECT_EQ(a.read(u"heslo"_s), std::nullopt);
    ASSERT_TRUE(a.write(u"heslo"_s, u"tajné heslo"_s));
    ASSERT_FALSE(a.isFallback());

    KeychainSecretStore sameFolder(DataDirA);
    EXPECT_EQ(sameFolder.read(u"heslo"_s), u"tajné heslo"_s);
    KeychainSecretStore otherFolder(DataDirB);
    // Another data folder does not see the secret.
    EXPECT_EQ(otherFolder.read(u"heslo"_s), std::nullopt);

    EXPECT_TRUE(sameFolder.remove(u"heslo"_s));
    // Removing the secret through one store object removes it for every object of that folder.
    EXPECT_EQ(a.read(u"heslo"_s), std::nullopt);
    // Removing a secret that is already gone still succeeds.
    EXPECT_TRUE(a.remove(u"heslo"_s));
    EXPECT_FALSE(a.isFallback());
}

TEST(KeyringMissing, SecretsLiveInMemoryForTheRun)
{
    // With the 3-second timeout the write still succeeds, and isFallback shows that it went to
    // memory.
    KeychainSecretStore store(DataDirA, 3s);
    EXPECT_TRUE(store.write(u"heslo"_s, u"tajné"_s));
    EXPECT_TRUE(store.isFallback());
    EXPECT_EQ(store.read(u"heslo"_s), u"tajné"_s);
    EXPECT_TRUE(store.remove(u"heslo"_s));
    EXPECT_EQ(store.read(u"heslo"_s), std::nullopt);

    // A new store object for the same folder does not see the earlier object's memory.
    KeychainSecretStore nextRun(DataDirA, 3s);
    EXPECT_EQ(nextRun.read(u"heslo"_s), std::nullopt);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // QtKeychain's jobs need an event loop
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
