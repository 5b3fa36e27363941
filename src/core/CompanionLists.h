#pragma once

#include "core/ListNames.h"

#include <QStringList>
#include <array>

namespace vidorka {

class Prompter;

// The in-memory companion lists of the open list: watched folders, ignored files and folders,
// ignored missing files. Stored as UTF-8 text with BOM and CR LF, one entry per line; a file
// exists only while its list has entries. UI thread.
class CompanionLists final
{
public:
    QStringList& list(Companion which) { return m_lists[std::size_t(which)]; }
    const QStringList& list(Companion which) const { return m_lists[std::size_t(which)]; }
    void clear();

    // Computes the three file paths for a list file.
    void bindTo(const QString& dataDir, const QString& listPath);
    const QString& path(Companion which) const { return m_paths[std::size_t(which)]; }

    // Loads one list from its file when the file exists, asking to retry a failed read.
    void load(Companion which, Prompter& prompter);
    // Writes the non-empty lists and deletes the files of empty ones, in the order watched
    // folders, ignored, ignored missing. A folder that cannot be created (and is not retried)
    // stops the rest.
    void save(Prompter& prompter);

    // Reads a companion file; false when it exists and cannot be read.
    static bool readFile(const QString& path, QStringList& entries);
    static bool writeFile(const QString& path, const QStringList& entries);

private:
    std::array<QStringList, 3> m_lists;
    std::array<QString, 3> m_paths;
};

} // namespace vidorka
