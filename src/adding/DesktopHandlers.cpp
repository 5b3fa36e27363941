/*
 * Finds and builds the command that opens files with the desktop's default application. A file
 * name's MIME type comes from its extension, and xdg-mime names the default desktop file id. That
 * id is searched for in the XDG data folders, and the entry's Desktop Entry group is parsed into
 * an Exec word list. The Exec words are then expanded with the paths. splitExec and the unescaping
 * are kept separate because the string-value escapes are undone first and the quoting of Exec
 * afterwards.
 */
#include "adding/DesktopHandlers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace vidorka {

namespace {

// The escapes of a string value: \s \n \t \r \\.
QString unescapeValue(QStringView value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A backslash at the very end of the value is kept as it is.
        if (c != u'\\' || i + 1 == value.size()) {
            out.append(c);
            continue;
        }
        const QChar n = value[++i];
        switch (n.unicode()) {
        case u's':
            out.append(u' ');
            break;
        case u'n':
            out.append(u'\n');
            break;
        case u't':
            out.append(u'\t');
            break;
        case u'r':
            out.append(u'\r');
            break;
        case u'\\':
            out.append(u'\\');
            break;
        default:
            // Left for the Exec quoting rules (\" \` \$ inside quotes).
            out.append(u'\\');
            out.append(n);
        }
    }
    return out;
}

QString fileUrl(const QString& path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

// A word holding field codes among other text: %c, %k and %% are replaced, a file code takes the
// first path, the deprecated codes and unknown ones go.
QString expandInWord(const QString& word, const DesktopEntry& entry, const QStringList& paths, bool* usedFile)
{
    QString out;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const QChar c = word[i];
        if (c != u'%' || i + 1 == word.size()) {
            out.append(c);
            continue;
        }
        const QChar code = word[++i];
        switch (code.unicode()) {
        case u'%':
            out.append(u'%');
            break;
        case u'c':
            out.append(entry.name);
            break;
        case u'k':
            out.append(entry.path);
            break;
        case u'f':
        case u'F':
            *usedFile = true;
            // With no paths this adds an empty string, so the word loses the code.
            out.append(paths.value(0));
            break;
        case u'u':
        case u'U':
            *usedFile = true;
            if (!paths.isEmpty())
                out.append(fileUrl(paths.constFirst()));
            break;
        // Unknown and deprecated codes are dropped without a trace.
        default:
            break;
        }
    }
    return out;
}

} // namespace

std::optional<QStringList> splitExec(const QString& exec)
{
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        // Inside quotes a backslash takes the next character literally, and a closing quote ends
        // quoting but not the word. Example: a "b c" d splits into a, b c and d.
        if (quoted) {
            if (c == u'"') {
                quoted = false;
            } else if (c == u'\\' && i + 1 < exec.size()) {
                word.append(exec[++i]);
            } else {
                word.append(c);
            }
            continue;
        }
        if (c == u' ' || c == u'\t' || c == u'\n') {
            if (inWord)
                words.append(std::exchange(word, QString()));
            inWord = false;
        } else if (c == u'"') {
            quoted = true;
            inWord = true;
        } else {
            word.append(c);
            inWord = true;
        }
    }
    // An unterminated quote makes the whole Exec unusable.
    if (quoted)
        return std::nullopt;
    if (inWord)
        words.append(word);
    return words;
}

std::optional<DesktopEntry> readDesktopEntry(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Desktop entries are small; a larger file is not one.
    const QByteArray bytes = file.read(1 << 20);
    DesktopEntry entry;
    entry.path = path;
    QString name;
    QString czechName;
    QString exec;
    bool inGroup = false;
    for (const QString& raw : QString::fromUtf8(bytes).split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            // Any other group header ends the Desktop Entry group, so keys of later groups are
            // ignored.
            inGroup = line == u"[Desktop Entry]";
            continue;
        }
        if (!inGroup)
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = unescapeValue(QStringView(line).mid(eq + 1).trimmed());
        // A repeated key keeps its last value.
        if (key == u"Exec")
            exec = value;
        else if (key == u"Icon")
            entry.icon = value;
        else if (key == u"Name")
            name = value;
        else if (key == u"Name[cs]")
            czechName = value;
    }
    // The Czech name is preferred when present.
    entry.name = czechName.isEmpty() ? name : czechName;
    std::optional<QStringList> words = splitExec(exec);
    // An entry without Exec, or with an Exec of only blanks, is rejected. Callers therefore may
    // take exec.constFirst().
    if (!words || words->isEmpty())
        return std::nullopt;
    entry.exec = *words;
    return entry;
}

LaunchCommand expandExec(const DesktopEntry& entry, const QStringList& paths)
{
    QStringList words;
    bool usedFile = false;
    for (const QString& word : entry.exec) {
        // A code that stands alone becomes separate arguments. With no paths, %f and %u add
        // nothing, while a code inside a word goes through expandInWord.
        if (word == u"%f" || word == u"%u") {
            usedFile = true;
            if (!paths.isEmpty())
                words.append(word == u"%f" ? paths.constFirst() : fileUrl(paths.constFirst()));
        } else if (word == u"%F" || word == u"%U") {
            usedFile = true;
            for (const QString& p : paths)
                words.append(word == u"%F" ? p : fileUrl(p));
        } else if (word == u"%i") {
            if (!entry.icon.isEmpty())
                words << QStringLiteral("--icon") << entry.icon;
        } else {
            words.append(expandInWord(word, entry, paths, &usedFile));
        }
    }
    // Paths are appended only when no file code appeared anywhere, including inside words.
    if (!usedFile)
        words.append(paths);
    LaunchCommand command;
    // With no words at all the program stays empty, and DetachedLauncher refuses the command.
    if (!words.isEmpty())
        command.program = words.takeFirst();
    command.arguments = words;
    return command;
}

DesktopHandlers::DesktopHandlers() : m_env(QProcessEnvironment::systemEnvironment())
{}

DesktopHandlers::DesktopHandlers(QProcessEnvironment environment) : m_env(std::move(environment))
{}

QString DesktopHandlers::mimeTypeForName(const QString& fileName)
{
    return QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension).name();
}

QString DesktopHandlers::defaultDesktopId(const QString& mimeType) const
{
    if (mimeType.isEmpty())
        return {};
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return {};
    QProcess process;
    process.setProcessEnvironment(m_env);
    process.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    // Waits up to 5 seconds; a hung xdg-mime is killed and treated as having no default.
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    // Only the first line of the output is used.
    const QString id = QString::fromUtf8(process.readAllStandardOutput()).section(u'\n', 0, 0).trimmed();
    // An id is a plain file name; anything else is not looked up.
    if (!id.endsWith(u".desktop") || id.contains(u'/'))
        return {};
    return id;
}

QStringList DesktopHandlers::dataDirs() const
{
    QStringList dirs;
    // The defaults follow the XDG Base Directory specification. The user's folder comes first, so
    // its entries override system ones.
    QString home = m_env.value(QStringLiteral("XDG_DATA_HOME"));
    if (home.isEmpty())
        home = m_env.value(QStringLiteral("HOME")) + QStringLiteral("/.local/share");
    dirs.append(home);
    QString system = m_env.value(QStringLiteral("XDG_DATA_DIRS"));
    if (system.isEmpty())
        system = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& dir : system.split(u':', Qt::SkipEmptyParts))
        dirs.append(dir);
    return dirs;
}

QString DesktopHandlers::desktopFilePath(const QString& desktopId) const
{
    if (desktopId.isEmpty())
        return {};
    // "kde-foo.desktop" may be "kde/foo.desktop": each "-" in turn stands for a sub-folder.
    QStringList candidates{desktopId};
    // Each dash is replaced on its own, never in combination. Example: kde-foo-bar.desktop also
    // tries kde/foo-bar.desktop and kde-foo/bar.desktop.
    for (qsizetype dash = desktopId.indexOf(u'-'); dash >= 0; dash = desktopId.indexOf(u'-', dash + 1)) {
        QString nested = desktopId;
        nested[dash] = u'/';
        candidates.append(nested);
    }
    // Folders form the outer loop, so an earlier folder wins even over the literal id in a later
    // folder.
    for (const QString& dir : dataDirs()) {
        for (const QString& candidate : candidates) {
            const QString path = dir + QStringLiteral("/applications/") + candidate;
            if (QFileInfo(path).isFile())
                return path;
        }
    }
    return {};
}

std::optional<DesktopEntry> DesktopHandlers::entryForName(const QString& fileName) const
{
    const QString path = desktopFilePath(defaultDesktopId(mimeTypeForName(fileName)));
    if (path.isEmpty())
        return std::nullopt;
    return readDesktopEntry(path);
}

QString DesktopHandlers::programForExtension(const QString& extension) const
{
    // A placeholder base name lets the MIME lookup go by extension alone.
    const std::optional<DesktopEntry> entry = entryForName(QStringLiteral("x.") + extension);
    if (!entry)
        return {};
    const QString& word = entry->exec.constFirst();
    if (word.contains(u'/'))
        return word;
    // A program not found on PATH is still returned as its bare name.
    const QString found = QStandardPaths::findExecutable(word);
    return found.isEmpty() ? word : found;
}

LaunchCommand DesktopHandlers::commandFor(const QString& fileName, const QStringList& paths) const
{
    const std::optional<DesktopEntry> entry = entryForName(fileName);
    if (!entry)
        return {};
    return expandExec(*entry, paths);
}

bool DetachedLauncher::start(const LaunchCommand& command)
{
    if (command.isEmpty())
        return false;
    return QProcess::startDetached(command.program, command.arguments);
}

} // namespace vidorka
