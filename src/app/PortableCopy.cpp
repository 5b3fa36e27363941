/*
 * Makes a portable copy of the running program. An Attempt copies the executable, the lists beside
 * it and the whole data folder into the target, then rewrites the copy's settings so that its list
 * paths point into the copy. Attempt shares m_claimed (target file name to canonical source)
 * between copyNew, copyTree and freeName, so two different lists never get one name, and m_mapped,
 * so a list named twice is mapped once. The executable and side lists are copied before the data
 * folder, so their names are claimed first. The free functions convert list paths between relative
 * and absolute forms.
 */
#include "app/PortableCopy.h"

#include "core/DataDir.h"
#include "core/FileChooser.h"
#include "core/ListNames.h"
#include "core/Prompter.h"
#include "core/SecretStore.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>

using namespace Qt::StringLiterals;

namespace vidorka {

namespace {

// The trailing slash makes prefix checks exact, so "/a/data" never matches "/a/data2".
QString withSlash(const QString& path)
{
    return path.endsWith(u'/') ? path : path + u'/';
}

// The canonical form of a path that may not exist yet: its nearest existing ancestor resolved,
// the rest appended, so that links and "..", which would hide a folder inside the data folder,
// count as what they are.
QString canonicalPath(const QString& path)
{
    // Example: for "/home/u/new/sub" where only /home/u exists, rest becomes "/new/sub" and is
    // appended to the canonical form of /home/u. If no ancestor down to the root exists, the
    // cleaned absolute path is returned instead.
    QString rest;
    QString existing = QDir::cleanPath(QDir(path).absolutePath());
    while (!QFileInfo::exists(existing)) {
        const qsizetype slash = existing.lastIndexOf(u'/');
        if (slash <= 0)
            return QDir::cleanPath(QDir(path).absolutePath());
        rest = existing.mid(slash) + rest;
        existing = existing.left(slash);
    }
    return QDir::cleanPath(QFileInfo(existing).canonicalFilePath() + rest);
}

bool isInside(const QString& path, const QString& folder)
{
    // A folder equal to the given one is not "inside"; refusal checks that case first.
    return path.startsWith(withSlash(folder));
}

// Copies one file, keeping its permissions (the program keeps its run bit). The target is
// replaced atomically, so a failed copy never leaves half a file in place of a good one.
bool copyFile(const QString& from, const QString& to, QString* error)
{
    // Every error message names the file that failed. The target path is used for write, commit
    // and permission failures.
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        *error = from + u": "_s + source.errorString();
        return false;
    }
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly)) {
        *error = to + u": "_s + target.errorString();
        return false;
    }
    QByteArray chunk;
    // Reads in 1 MiB chunks (1 << 20 = 1048576 bytes). An empty read ends the loop both at end of
    // file and on error.
    while (!(chunk = source.read(1 << 20)).isEmpty()) {
        if (target.write(chunk) != chunk.size()) {
            target.cancelWriting();
            *error = to + u": "_s + target.errorString();
            return false;
        }
    }
    // Tells a read error from a normal end, so a truncated source is never committed.
    if (source.error() != QFileDevice::NoError) {
        target.cancelWriting();
        *error = from + u": "_s + source.errorString();
        return false;
    }
    if (!target.commit()) {
        *error = to + u": "_s + target.errorString();
        return false;
    }
    // Runs after commit, so a failure here leaves the copied file in place.
    if (!QFile::setPermissions(to, QFile::permissions(from))) {
        *error = to + u": cannot set permissions"_s;
        return false;
    }
    return true;
}

bool sameContent(const QString& a, const QString& b)
{
    // Different sizes end the check before either file is opened.
    QFile first(a), second(b);
    if (first.size() != second.size() || !first.open(QIODevice::ReadOnly) ||
        !second.open(QIODevice::ReadOnly))
        return false;
    while (!first.atEnd()) {
        if (first.read(1 << 20) != second.read(1 << 20))
            return false;
    }
    return true;
}

// Replaces what lies at to.
bool moveFile(const QString& from, const QString& to)
{
    // QFile::rename does not overwrite an existing file, so the old file is removed first.
    if (QFileInfo::exists(to) && !QFile::remove(to))
        return false;
    return QFile::rename(from, to);
}

// One attempt of steps 2–5 into one folder.
class Attempt final
{
public:
    Attempt(const PortableSetup& setup, const QString& target, PortableResult& result, QString& error)
        : m_setup(setup), m_target(target), m_result(result), m_error(error)
    {
        m_dataDir = withSlash(QDir::cleanPath(setup.dataDir));
        m_exeDir = withSlash(QFileInfo(setup.executablePath).absolutePath());
        // True when the program's folder and the data folder resolve to the same place, that is,
        // when the running program is itself a portable copy.
        m_portable = canonicalPath(m_exeDir) == canonicalPath(m_dataDir);
    }

    bool copyExecutable()
    {
        return copyNew(m_setup.executablePath, QFileInfo(m_setup.executablePath).fileName());
    }

    // Lists kept beside the program; in a portable copy they are part of the data folder.
    bool copyListsBesideProgram()
    {
        if (m_portable)
            return true;
        // Only *.xls files directly in the program's folder are copied, in name order; subfolders
        // are not searched.
        const QFileInfoList lists = QDir(m_exeDir).entryInfoList({u"*.xls"_s}, QDir::Files, QDir::Name);
        for (const QFileInfo& list : lists) {
            if (!copyNew(list.absoluteFilePath(), list.fileName()))
                return false;
        }
        return true;
    }

    bool copyDataFolder() { return copyTree(m_dataDir, m_target, true); }

    // "seznam" and "seznamy" of the copy point at the copy's lists, relative to its data folder.
    bool rewriteSettings(SecretStore& from, SecretStore& to)
    {
        // Reads with the running program's store and writes with the target's store, so the
        // secrets move to the copy's keyring entries.
        const QString path = m_target + QString::fromUtf16(DataFiles::SettingsFile);
        Settings settings;
        SettingsFile::read(path, settings, from);

        // Recent entries whose files no longer exist are dropped. Each remaining entry is mapped
        // and followed by "|". An empty list leaves seznamy unchanged.
        const QStringList items = recentEntries(settings.seznamy);
        if (!items.isEmpty()) {
            QString recent;
            for (const QString& item : items) {
                const QString absolute = resolveDataPath(m_dataDir, item);
                if (!QFileInfo::exists(absolute))
                    continue;
                const std::optional<QString> mapped = map(absolute);
                // map has already set m_error through copyNew or followKey.
                if (!mapped)
                    return false;
                recent += *mapped + u'|';
            }
            settings.seznamy = recent;
        }
        if (!settings.seznam.isEmpty()) {
            const QString absolute = resolveDataPath(m_dataDir, settings.seznam);
            // A seznam whose file is missing is kept unchanged.
            if (QFileInfo::exists(absolute)) {
                const std::optional<QString> mapped = map(absolute);
                if (!mapped)
                    return false;
                settings.seznam = *mapped;
            }
        }
        if (!SettingsFile::write(path, settings, to)) {
            m_error = path + u": cannot be written"_s;
            return false;
        }
        // The result records the values that were actually written.
        m_result.seznam = settings.seznam;
        m_result.seznamy = settings.seznamy;
        return true;
    }

private:
    // Copies into the target under name unless a file of that name is there already.
    bool copyNew(const QString& from, const QString& name)
    {
        const QString to = m_target + name;
        // The name is claimed even when the file already exists, so freeName treats it as
        // belonging to this source. An existing file is kept and is not reported in copied.
        m_claimed.insert(name, canonicalPath(from));
        if (QFileInfo::exists(to))
            return true;
        if (!copyFile(from, to, &m_error))
            return false;
        m_result.copied.append(to);
        // Lets copyTree skip files this attempt already wrote. In a portable copy the executable
        // lies inside the data folder.
        m_written.insert(to);
        return true;
    }

    // A file this attempt wrote already (the program of a portable copy is part of its data).
    bool written(const QString& path) const { return m_written.contains(path); }

    bool copyTree(const QString& from, const QString& to, bool top)
    {
        if (!QDir().mkpath(to)) {
            m_error = to + u": cannot be created"_s;
            return false;
        }
        const QFileInfoList entries =
            QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                     QDir::Name | QDir::DirsLast);
        for (const QFileInfo& entry : entries) {
            const QString target = to + entry.fileName();
            if (entry.isDir()) {
                // A linked folder may lead back into the data folder.
                if (entry.isSymLink())
                    continue;
                if (!copyTree(withSlash(entry.absoluteFilePath()), withSlash(target), false))
                    return false;
                continue;
            }
            // Only top-level names are claimed, because only those share the target's root with
            // the executable and the lists.
            if (top)
                m_claimed.insert(entry.fileName(), canonicalPath(entry.absoluteFilePath()));
            if (written(target))
                continue;
            // Unlike copyNew, this replaces a file already present in the target.
            if (!copyFile(entry.absoluteFilePath(), target, &m_error))
                return false;
            m_result.copied.append(target);
        }
        return true;
    }

    // Where a list of the running program lies in the copy, as the copy's settings name it.
    std::optional<QString> map(const QString& absolute)
    {
        // Results are cached by canonical source, so a list in both seznam and seznamy is placed
        // once. Example: with data folder "/d/", "/d/lists/A.xls" maps to "lists/A.xls", which
        // copyDataFolder already copied. A list "/x/Filmy.xls" whose name is claimed by another
        // source is copied as "Filmy (2).xls".
        const QString source = canonicalPath(absolute);
        if (const auto known = m_mapped.constFind(source); known != m_mapped.cend())
            return *known;

        QString relative;
        const QString clean = QDir::cleanPath(absolute);
        const QFileInfo info(clean);
        // The canonical check also catches a list reached through a link or "..", whose cleaned
        // path lies outside the data folder.
        if (clean.startsWith(m_dataDir) || source.startsWith(canonicalPath(m_dataDir) + u'/')) {
            relative = clean.startsWith(m_dataDir) ? clean.mid(m_dataDir.size())
                                                   : source.mid(canonicalPath(m_dataDir).size() + 1);
        } else if (!m_portable && withSlash(info.absolutePath()) == m_exeDir &&
                   m_claimed.value(info.fileName()) == source) {
            relative = info.fileName(); // copied with the lists beside the program
        } else {
            relative = freeName(info.fileName(), source);
            if (!copyNew(absolute, relative))
                return std::nullopt;
        }
        // Runs once the list's final name is known, so its companions in the copy follow that
        // name.
        if (!followKey(clean, m_target + relative))
            return std::nullopt;
        m_mapped.insert(source, relative);
        return relative;
    }

    // The list's own name, unless another list of this copy has taken it: two lists called
    // "Filmy.xls" from two folders must not end up as one. A numbered name already in the folder
    // is taken again only by the same list (a copy made again into the same folder).
    QString freeName(const QString& name, const QString& source) const
    {
        // A name is taken only when another source has claimed it. An unclaimed original name is
        // returned even if a file of that name exists, and copyNew then keeps that file.
        const auto taken = [&](const QString& candidate) {
            const auto owner = m_claimed.constFind(candidate);
            if (owner != m_claimed.cend())
                return *owner != source;
            return false;
        };
        if (!taken(name))
            return name;
        const QFileInfo info(name);
        const QString base = info.completeBaseName();
        const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
        // The loop has no upper bound and stops at the first free candidate. For "Filmy.xls" the
        // base is "Filmy" and the suffix ".xls", giving "Filmy (2).xls", then "Filmy (3).xls". A
        // name with no suffix gets no dot.
        for (int n = 2;; ++n) {
            const QString candidate = u"%1 (%2)%3"_s.arg(base).arg(n).arg(suffix);
            const QString path = m_target + candidate;
            if (!taken(candidate) && (!QFileInfo::exists(path) || sameContent(path, source)))
                return candidate;
        }
    }

    // Companion lists and backups are named by their list's key, which changes with its place.
    bool followKey(const QString& oldPath, const QString& newPath)
    {
        const QString oldKey = listKey(oldPath);
        const QString newKey = listKey(newPath);
        // Equal keys mean the companion and backup names are already correct.
        if (oldKey == newKey)
            return true;
        for (Companion which : AllCompanions) {
            // Companions are looked up in the target, where the data folder copy put them, under
            // their old names.
            const QString from = companionPath(m_target, which, oldPath);
            if (QFileInfo::exists(from) && !moveFile(from, companionPath(m_target, which, newPath))) {
                m_error = from + u": cannot be renamed"_s;
                return false;
            }
        }
        const QDir backups(m_target + QString::fromUtf16(BackupFolderName));
        const QStringList files = backups.entryList({oldKey + u"%*.xls"_s}, QDir::Files);
        for (const QString& file : files) {
            // Keeps only files whose part before the first "%" is exactly the old key, since the
            // wildcard pattern alone may match other names.
            if (file.left(file.indexOf(u'%')) != oldKey)
                continue;
            // The text after the old key is kept, so "K1%rest.xls" becomes "K2%rest.xls" when the
            // new key is K2.
            const QString renamed = newKey + file.mid(oldKey.size());
            if (!moveFile(backups.filePath(file), backups.filePath(renamed))) {
                m_error = backups.filePath(file) + u": cannot be renamed"_s;
                return false;
            }
        }
        return true;
    }

    const PortableSetup& m_setup;
    QString m_target;
    PortableResult& m_result;
    QString& m_error;
    QString m_dataDir;
    QString m_exeDir;
    bool m_portable = false;
    QHash<QString, QString> m_claimed; // file name in the target → canonical source
    QHash<QString, QString> m_mapped;  // canonical source list → its name in the copy
    // Holds only the files written by copyNew.
    QSet<QString> m_written;
};

} // namespace

QString resolveDataPath(const QString& dataDir, const QString& path)
{
    if (path.isEmpty() || QDir::isAbsolutePath(path))
        return path;
    // Example: dataDir "/d/" with "lists/a.xls" gives "/d/lists/a.xls"; "../x.xls" is cleaned to
    // "/x.xls".
    return QDir::cleanPath(QDir(dataDir).filePath(path));
}

namespace {

template <typename Map> void mapListPaths(Settings& settings, Map map)
{
    // seznam is always passed through map; both maps return an empty path unchanged.
    settings.seznam = map(settings.seznam);
    const QStringList items = recentEntries(settings.seznamy);
    if (items.isEmpty())
        return;
    QString recent;
    for (const QString& item : items)
        recent += map(item) + u'|';
    settings.seznamy = recent;
}

} // namespace

void resolveListPaths(Settings& settings, const QString& dataDir)
{
    mapListPaths(settings, [&](const QString& path) { return resolveDataPath(dataDir, path); });
}

void relativeListPaths(Settings& settings, const QString& dataDir)
{
    const QDir data(dataDir);
    mapListPaths(settings, [&](const QString& path) {
        if (path.isEmpty() || !QDir::isAbsolutePath(path))
            return path;
        const QString relative = data.relativeFilePath(path);
        // Example: with data folder "/d", "/d/a.xls" becomes "a.xls", while "/x/a.xls" gives
        // "../x/a.xls" and is therefore kept absolute.
        return relative.startsWith(QStringLiteral("..")) ? path : relative;
    });
}

PortableCopy::PortableCopy(PortableSetup setup, SecretStore& secrets, SecretStoreFactory targetSecrets)
    : m_setup(std::move(setup)), m_secrets(secrets), m_targetSecrets(std::move(targetSecrets))
{}

PortableRefusal PortableCopy::refusal(const QString& folder) const
{
    // Canonical forms keep links and ".." from hiding the data folder. A subfolder of the
    // program's folder is refused only when it is the data folder or lies inside it.
    const QString target = canonicalPath(folder);
    const QString data = canonicalPath(m_setup.dataDir);
    if (target == data)
        return PortableRefusal::DataFolder;
    if (isInside(target, data))
        return PortableRefusal::InsideDataFolder;
    if (target == canonicalPath(QFileInfo(m_setup.executablePath).absolutePath()))
        return PortableRefusal::ProgramFolder;
    return PortableRefusal::None;
}

bool PortableCopy::copyOnce(const QString& folder, PortableResult* result, QString* error)
{
    PortableResult made;
    QString why;
    // Fills the output parameters on every return. On failure, result still lists what was copied
    // so far. The error is cleared on success.
    const auto done = [&](bool ok) {
        if (result)
            *result = made;
        if (error)
            *error = ok ? QString() : why;
        return ok;
    };
    if (refusal(folder) != PortableRefusal::None) {
        why = folder + u": the data folder or the program's folder cannot take a portable copy"_s;
        return done(false);
    }
    // The folder must exist before canonicalFilePath, which returns an empty string for a missing
    // path.
    if (!QDir().mkpath(folder)) {
        why = folder + u": cannot be created"_s;
        return done(false);
    }
    // The copy finds its data folder as the program's canonical folder; its keyring entries are
    // named by it.
    made.folder = withSlash(QFileInfo(folder).canonicalFilePath());
    Attempt attempt(m_setup, made.folder, made, why);
    // Short-circuits, so the first failing step ends the attempt with its reason in why.
    if (!attempt.copyExecutable() || !attempt.copyListsBesideProgram() || !attempt.copyDataFolder())
        return done(false);
    // The target store is made for the canonical folder, the same name the copy will use for its
    // keyring entries.
    const std::unique_ptr<SecretStore> targetSecrets = m_targetSecrets(made.folder);
    return done(attempt.rewriteSettings(m_secrets, *targetSecrets));
}

bool PortableCopy::Vytvorit_prenosnou_verzi(Prompter& prompter, FileChooser& chooser)
{
    const QString caption = PortableTexts::Caption.toString();
    QString folder;
    for (;;) {
        // The chooser starts in the current directory. A cancel or an empty choice ends the
        // command without copying.
        const std::optional<QString> chosen = chooser.chooseFolder(caption, QDir::currentPath());
        if (!chosen || chosen->isEmpty())
            return false;
        folder = *chosen;
        if (refusal(folder) == PortableRefusal::None)
            break;
        Question refused;
        refused.caption = caption;
        refused.text = PortableTexts::Refused.toString();
        refused.icon = MessageIcon::Warning;
        refused.buttons = ButtonSet::Ok;
        prompter.ask(refused);
    }
    // copyOnce gets no output parameters here, so a failure's reason reaches the user only as the
    // Failed question. A false result skips the done message.
    const bool made = retryUntilDone(prompter, caption, PortableTexts::Failed.toString(),
                                     [&] { return copyOnce(folder, nullptr, nullptr); });
    if (!made)
        return false;
    Question done;
    done.caption = caption;
    // Shows the folder as chosen, in native separators, not in its canonical form.
    done.text = PortableTexts::Done.toString() + QDir::toNativeSeparators(folder);
    done.icon = MessageIcon::Information;
    done.buttons = ButtonSet::Ok;
    prompter.ask(done);
    return true;
}

} // namespace vidorka
