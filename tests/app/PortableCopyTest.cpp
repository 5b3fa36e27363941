// The portable copy on temporary folders: what it refuses, what it copies and how the copy's list
// paths, companion lists, backups and secrets follow.
#include "app/PortableCopy.h"

#include "core/DataDir.h"
#include "core/ListNames.h"
#include "core/SecretStore.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "support/ScriptedFileChooser.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace vidorka::test;
using namespace Qt::StringLiterals;

namespace {

// One fixed time, so the backup name built in SetUp can be rebuilt in the assertions.
const QDateTime BackupTime(QDate(2026, 3, 7), QTime(9, 0, 0));

// Secret stores by data folder, kept so that a test can look into the new one.
struct Keyrings
{
    std::map<QString, MemorySecretStore*> byFolder;
    // Each call makes a new memory store for the given data folder and records it by folder; a
    // second call for the same folder replaces the entry. The store itself is owned by kept, and
    // the caller gets a forwarding store, so the real one outlives the copier and can be read
    // afterwards.
    SecretStoreFactory factory()
    {
        return [this](const QString& dataDir) {
            auto store = std::make_unique<MemorySecretStore>();
            byFolder[dataDir] = store.get();
            kept.push_back(std::move(store));
            return std::unique_ptr<SecretStore>(std::make_unique<ForwardingStore>(*kept.back()));
        };
    }

    // Forwards every call to a store it does not own, so target must outlive it.
    struct ForwardingStore final : SecretStore
    {
        explicit ForwardingStore(SecretStore& s) : target(s) {}
        std::optional<QString> read(const QString& key) override { return target.read(key); }
        bool write(const QString& key, const QString& value) override { return target.write(key, value); }
        bool remove(const QString& key) override { return target.remove(key); }
        SecretStore& target;
    };
    // byFolder points into these. The pointers stay valid as the vector grows because the stores
    // themselves never move.
    std::vector<std::unique_ptr<MemorySecretStore>> kept;
};

// A program folder with the program and a list beside it, a data folder with settings, posters,
// a list, companion lists and backups, and lists on two other "disks" with the same file name.
struct PortableCopyTest : ::testing::Test
{
    QTemporaryDir tmp;
    QString root;
    QString exeDir, exe, dataDir;
    QString besideProgram, inData, disk1, disk2, gone;
    MemorySecretStore secrets;
    Keyrings keyrings;

    void SetUp() override
    {
        // Canonical, so expected paths compare with the ones the copier builds after resolving
        // links.
        root = QFileInfo(tmp.path()).canonicalFilePath() + u'/';
        exeDir = root + u"program/"_s;
        exe = exeDir + u"vidorka"_s;
        dataDir = root + u"data/"_s;
        besideProgram = exeDir + u"Stará.xls"_s;
        inData = dataDir + u"seznamy/Moje.xls"_s;
        disk1 = root + u"disk1/Filmy.xls"_s;
        disk2 = root + u"disk2/Filmy.xls"_s;
        gone = root + u"disk3/Pryč.xls"_s;

        writeFile(exe, "#!/bin/sh\n");
        QFile::setPermissions(exe, QFile::permissions(exe) | QFile::ExeOwner);
        writeFile(besideProgram, "beside");
        writeFile(inData, "in data");
        writeFile(disk1, "disk one");
        writeFile(disk2, "disk two");
        writeFile(dataDir + u"obrázky/herci/a.jpg"_s, "photo");
        // Each companion list holds its own list's original path, so after the copy a test can
        // tell whose companion ended up under which new name.
        for (const QString& list : {disk1, disk2, inData})
            writeFile(companionPath(dataDir, Companion::WatchedFolders, list), list.toUtf8());
        writeFile(dataDir + u"zálohy/"_s + backupFileName(disk2, BackupTime), "backup of disk two");

        Settings settings;
        settings.seznam = disk2;
        // Order: disk2 first so it can claim "Filmy.xls", then a missing list, disk1 with the same
        // file name, a list inside the data folder, and the one beside the program.
        settings.seznamy = disk2 + u'|' + gone + u'|' + disk1 + u'|' + inData + u'|' + besideProgram + u'|';
        settings.login = u"eva"_s;
        settings.heslo = u"tajné"_s;
        settings.rememberCredentials = true;
        ASSERT_TRUE(SettingsFile::write(dataDir + u"Vidorka.ini"_s, settings, secrets));
    }

    PortableCopy copier() { return PortableCopy({exe, dataDir}, secrets, keyrings.factory()); }

    Settings readCopy(const QString& folder)
    {
        Settings settings;
        MemorySecretStore none;
        // An empty secret store means only values held in the file come back.
        SettingsFile::read(folder + u"Vidorka.ini"_s, settings, none);
        return settings;
    }
};

TEST_F(PortableCopyTest, RefusesTheDataFolderWhatLiesInsideItAndTheProgramFolder)
{
    QDir().mkpath(dataDir + u"obrázky"_s);
    QFile::link(dataDir, root + u"odkaz"_s);
    // The cases cover a trailing slash left off, a path through "..", a folder not yet made inside
    // the data folder, and a link to it. A sibling whose name starts with "data" and a subfolder
    // of the program folder are allowed; only the program folder itself is refused.
    const struct
    {
        QString folder;
        PortableRefusal refusal;
    } cases[] = {
        {dataDir, PortableRefusal::DataFolder},
        {dataDir.chopped(1), PortableRefusal::DataFolder},
        {root + u"program/../data"_s, PortableRefusal::DataFolder},
        {dataDir + u"obrázky"_s, PortableRefusal::InsideDataFolder},
        {dataDir + u"nová/hlubší"_s, PortableRefusal::InsideDataFolder},
        {root + u"odkaz/přenosná"_s, PortableRefusal::InsideDataFolder},
        {exeDir, PortableRefusal::ProgramFolder},
        {root + u"data-kopie"_s, PortableRefusal::None},
        {exeDir + u"přenosná"_s, PortableRefusal::None},
    };
    PortableCopy copy = copier();
    for (const auto& c : cases)
        EXPECT_EQ(copy.refusal(c.folder), c.refusal) << c.folder.toStdString();

    QString error;
    // A refused copyOnce fails with a message and writes neither the program nor the data folder's
    // contents into the target.
    EXPECT_FALSE(copy.copyOnce(dataDir + u"obrázky"_s, nullptr, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dataDir + u"obrázky/vidorka"_s));
    EXPECT_FALSE(QFileInfo::exists(dataDir + u"obrázky/obrázky"_s));
}

TEST_F(PortableCopyTest, CopiesProgramListsAndDataAndMakesTheListPathsPortable)
{
    PortableResult made;
    QString error;
    ASSERT_TRUE(copier().copyOnce(root + u"usb/Vidorka"_s, &made, &error)) << error.toStdString();
    const QString target = made.folder;
    EXPECT_EQ(target, root + u"usb/Vidorka/"_s);

    // The program keeps its run bit; the data folder and the list beside the program come along.
    EXPECT_TRUE(QFileInfo(target + u"vidorka"_s).isExecutable());
    EXPECT_EQ(readFile(target + u"obrázky/herci/a.jpg"_s), "photo");
    EXPECT_EQ(readFile(target + u"Stará.xls"_s), "beside");
    EXPECT_TRUE(made.copied.contains(target + u"vidorka"_s));

    // Two lists called "Filmy.xls" stay two lists; the missing one is dropped; "seznam" names the
    // copied list, not the original.
    const Settings copy = readCopy(target);
    // disk2 keeps "Filmy.xls" and the missing disk3 list is dropped. disk1 becomes "Filmy
    // (2).xls", the list in the data folder keeps its relative path, and the one beside the
    // program lands at the top of the copy.
    EXPECT_EQ(copy.seznamy, u"Filmy.xls|Filmy (2).xls|seznamy/Moje.xls|Stará.xls|"_s);
    EXPECT_EQ(copy.seznam, u"Filmy.xls"_s);
    EXPECT_EQ(made.seznam, copy.seznam);
    EXPECT_EQ(made.seznamy, copy.seznamy);
    EXPECT_EQ(readFile(resolveDataPath(target, u"Filmy.xls"_s)), "disk two");
    EXPECT_EQ(readFile(resolveDataPath(target, u"Filmy (2).xls"_s)), "disk one");
    EXPECT_EQ(readFile(resolveDataPath(target, u"seznamy/Moje.xls"_s)), "in data");

    // Companion lists and backups are found under the lists' new keys.
    const struct
    {
        QString original, copied;
    } lists[] = {{disk2, target + u"Filmy.xls"_s},
                 {disk1, target + u"Filmy (2).xls"_s},
                 {inData, target + u"seznamy/Moje.xls"_s}};
    for (const auto& l : lists) {
        EXPECT_EQ(readFile(companionPath(target, Companion::WatchedFolders, l.copied)), l.original.toUtf8())
            << l.copied.toStdString();
        // The companion list moved to the key of the copied path; none is left under the original
        // path inside the copy.
        EXPECT_FALSE(QFileInfo::exists(companionPath(target, Companion::WatchedFolders, l.original)));
    }
    EXPECT_EQ(readFile(target + u"zálohy/"_s + backupFileName(target + u"Filmy.xls"_s, BackupTime)),
              "backup of disk two");
    EXPECT_FALSE(QFileInfo::exists(target + u"zálohy/"_s + backupFileName(disk2, BackupTime)));

    // The source stays as it was.
    EXPECT_TRUE(QFileInfo::exists(companionPath(dataDir, Companion::WatchedFolders, disk2)));
    EXPECT_EQ(readCopy(dataDir).seznam, disk2);

    // The password follows into the new data folder's keyring entries; the login stays in the file.
    ASSERT_TRUE(keyrings.byFolder.count(target));
    // The factory made this store for the target folder during the copy, and its "heslo" entry
    // holds the password.
    EXPECT_EQ(keyrings.byFolder[target]->read(u"heslo"_s).value_or(QString()), u"tajné"_s);
    EXPECT_EQ(copy.login, u"eva"_s);
}

TEST_F(PortableCopyTest, CopyAgainIntoTheSameFolderKeepsTheNamesItGaveBefore)
{
    PortableResult first, second;
    ASSERT_TRUE(copier().copyOnce(root + u"usb"_s, &first, nullptr));
    ASSERT_TRUE(copier().copyOnce(root + u"usb"_s, &second, nullptr));
    // A second copy into the same folder reuses "Filmy (2).xls" rather than adding "Filmy
    // (3).xls".
    EXPECT_EQ(second.seznamy, first.seznamy);
    EXPECT_FALSE(QFileInfo::exists(root + u"usb/Filmy (3).xls"_s));
}

TEST_F(PortableCopyTest, APortableCopyOfAPortableCopyKeepsItsRelativeListsAndTakesNoListTwice)
{
    PortableResult first;
    ASSERT_TRUE(copier().copyOnce(root + u"usb"_s, &first, nullptr));
    const QString portableDir = first.folder;

    MemorySecretStore portableSecrets;
    // Here the program and the data folder are the same folder, which holds the lists beside the
    // program too.
    PortableCopy again({portableDir + u"vidorka"_s, portableDir}, portableSecrets, keyrings.factory());
    PortableResult second;
    QString error;
    ASSERT_TRUE(again.copyOnce(root + u"usb2"_s, &second, &error)) << error.toStdString();
    EXPECT_EQ(second.seznamy, first.seznamy);
    EXPECT_EQ(second.seznam, first.seznam);
    EXPECT_EQ(readFile(second.folder + u"Filmy (2).xls"_s), "disk one");
    // Each file once: the lists beside the program are part of its data folder.
    QStringList names;
    for (const QString& path : second.copied)
        names << path;
    // Dropping duplicates from a copy of the list shows whether any path was copied twice.
    names.removeDuplicates();
    EXPECT_EQ(names.size(), second.copied.size());
    EXPECT_EQ(
        readFile(companionPath(second.folder, Companion::WatchedFolders, second.folder + u"Filmy.xls"_s)),
        disk2.toUtf8());
}

TEST_F(PortableCopyTest, MenuCommandExplainsARefusalRetriesAFailureAndTellsWhereTheCopyIs)
{
    // A file where the copy needs a folder makes every attempt fail.
    writeFile(root + u"usb/obrázky"_s, "in the way");
    ScriptedFileChooser chooser;
    chooser.addAnswer(dataDir);
    chooser.addAnswer(root + u"usb"_s);
    // Answers in order: Ok to the refusal of the data folder, Yes to retry after the first
    // failure, No after the second. That makes three questions and a false result.
    ScriptedPrompter prompter({Answer::Ok, Answer::Yes, Answer::No});
    EXPECT_FALSE(copier().Vytvorit_prenosnou_verzi(prompter, chooser));
    ASSERT_EQ(prompter.questions().size(), 3);
    EXPECT_EQ(prompter.questions()[0].text, PortableTexts::Refused.toString());
    EXPECT_EQ(prompter.questions()[0].icon, MessageIcon::Warning);
    for (int i : {1, 2}) {
        EXPECT_EQ(prompter.questions()[i].caption, u"Vytvoření přenosné verze"_s);
        EXPECT_EQ(prompter.questions()[i].text,
                  u"Nepodařilo se vytvořit přenosnou verzi. Přejete si to zkusit znovu?"_s);
        EXPECT_EQ(prompter.questions()[i].icon, MessageIcon::Error);
    }

    QFile::remove(root + u"usb/obrázky"_s);
    chooser.addAnswer(root + u"usb"_s);
    ScriptedPrompter done({Answer::Ok});
    // With the obstacle gone the copy succeeds, and one information message names the folder
    // without a trailing slash.
    EXPECT_TRUE(copier().Vytvorit_prenosnou_verzi(done, chooser));
    ASSERT_EQ(done.questions().size(), 1);
    EXPECT_EQ(done.questions()[0].text, u"Přenosná verze byla vytvořena v umístění: "_s + root + u"usb"_s);
    EXPECT_EQ(done.questions()[0].icon, MessageIcon::Information);
    EXPECT_TRUE(QFileInfo::exists(root + u"usb/Vidorka.ini"_s));

    // A cancelled chooser ends the command with false and no question.
    chooser.addAnswer(std::nullopt);
    ScriptedPrompter cancelled;
    EXPECT_FALSE(copier().Vytvorit_prenosnou_verzi(cancelled, chooser));
    EXPECT_TRUE(cancelled.questions().isEmpty());
}

TEST(ResolveDataPath, RelativePathsBelongToTheDataFolder)
{
    // Relative paths are joined to the data folder and cleaned of "..". Absolute paths pass
    // through, and an empty path stays empty.
    EXPECT_EQ(resolveDataPath(u"/d/Vidorka/"_s, u"Filmy.xls"_s), u"/d/Vidorka/Filmy.xls"_s);
    EXPECT_EQ(resolveDataPath(u"/d/Vidorka/"_s, u"seznamy/../Filmy.xls"_s), u"/d/Vidorka/Filmy.xls"_s);
    EXPECT_EQ(resolveDataPath(u"/d/Vidorka/"_s, u"/jinde/Filmy.xls"_s), u"/jinde/Filmy.xls"_s);
    EXPECT_EQ(resolveDataPath(u"/d/Vidorka/"_s, QString()), QString());
}

} // namespace
