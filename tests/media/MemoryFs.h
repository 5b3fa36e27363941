/*
 * In-memory test doubles for the rename planner. MemoryFs answers file-system queries from two
 * sets of paths. ScriptedParts replays part answers and logs each question. MemoryMedia serves
 * media values by path and counts the reads. The two describe helpers turn planned moves and
 * skipped paths into one-line strings that tests compare with expected lists. Tests fill the
 * public fields of the doubles before handing them to the code under test.
 */
#pragma once

#include "media/MediaValues.h"
#include "media/RenameFs.h"
#include "media/RenamePlan.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace vidorka::test {

// A file tree held in memory; with caseInsensitive it behaves like a vfat volume.
class MemoryFs final : public FsView
{
public:
    explicit MemoryFs(const QStringList& files = {}, bool caseInsensitive = false)
        : m_caseInsensitive(caseInsensitive)
    {
        // An entry ending in a slash is a folder, and the slash is chopped first, so "/f/X/"
        // registers "/f/X".
        for (const QString& f : files) {
            if (f.endsWith(u'/'))
                addDir(f.chopped(1));
            else
                addFile(f);
        }
    }
    void addFile(const QString& path)
    {
        m_files.insert(key(path));
        // Registering a file also registers its folder and every folder above it, so isDir holds
        // for all of the file's ancestors.
        addDir(folderOf(path));
    }
    void addDir(const QString& path)
    {
        // Walks up through folderOf and stops at an empty path or right after the root "/" is
        // inserted, so "/f/X" adds "/f/X", "/f" and "/".
        for (QString d = path; !d.isEmpty(); d = folderOf(d)) {
            m_dirs.insert(key(d));
            if (d == u"/")
                break;
        }
    }
    bool isFile(const QString& path) const override { return m_files.contains(key(path)); }
    bool isDir(const QString& path) const override { return m_dirs.contains(key(path)); }
    bool exists(const QString& path) const override { return isFile(path) || isDir(path); }
    bool isCaseVariant(const QString& from, const QString& to) const override
    {
        // True only on a case-insensitive tree when the two spellings differ, fold to one key and
        // the source is present, as with "/f/film.avi" to "/f/Film.avi".
        return m_caseInsensitive && from != to && key(from) == key(to) && exists(from);
    }

private:
    // Both sets store lower-cased keys on a case-insensitive tree, so the original spelling of a
    // path is never kept.
    QString key(const QString& path) const { return m_caseInsensitive ? path.toLower() : path; }

    bool m_caseInsensitive;
    QSet<QString> m_files, m_dirs;
};

// Answers part choices from a script and records what it was shown.
class ScriptedParts final : public PartChooser
{
public:
    QList<PartChoice> answers;
    QList<std::pair<QStringList, QString>> asked;

    PartChoice choose(const QStringList& names, const QString& proposal) override
    {
        asked.append({names, proposal});
        // Running out of scripted answers fails the test but still returns Abort, so the planner
        // stops rather than going on with an invented answer.
        if (answers.isEmpty()) {
            ADD_FAILURE() << "unexpected part choice";
            return {PartChoice::Abort, {}};
        }
        return answers.takeFirst();
    }
};

// Media values by path; counts the reads.
class MemoryMedia final : public MediaReader
{
public:
    QHash<QString, MediaValues> values;
    int reads = 0;

    MediaValues read(const QString& path, const MediaNeeds&) override
    {
        ++reads;
        // A path with no entry reads as a default-constructed MediaValues, which leaves media
        // placeholders blank.
        return values.value(path);
    }
};

// "file /a -> /b", "subtitle …", "folder …".
inline QStringList describe(const QList<PlannedMove>& moves)
{
    QStringList out;
    for (const PlannedMove& m : moves) {
        // Any kind other than File or Subtitle is printed as folder.
        const char* kind = m.kind == MoveKind::File       ? "file"
                           : m.kind == MoveKind::Subtitle ? "subtitle"
                                                          : "folder";
        out.append(QString::fromLatin1(kind) + u' ' + m.from + QStringLiteral(" -> ") + m.to);
    }
    return out;
}

// "target-exists /a".
inline QStringList describe(const QList<SkippedPath>& skipped)
{
    QStringList out;
    for (const SkippedPath& s : skipped)
        out.append(skipReasonName(s.reason) + u' ' + s.path);
    return out;
}

} // namespace vidorka::test
