/*
 * Loads and saves the three companion lists of the open list file, each in its own file whose path
 * bindTo derives from the data folder and the list path. load and save wrap every file step in
 * retryUntilDone with that companion's prompt texts, so the user can retry or give up. readFile
 * and writeFile handle the UTF-8 format alone. bindTo must run before load or save, because an
 * empty path skips loading and stops saving.
 */
#include "core/CompanionLists.h"

#include "core/FileOps.h"
#include "core/Prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace vidorka {

namespace {

// Texts is indexed by the Companion value, so its rows must follow the Companion order.
struct CompanionTexts
{
    const char16_t* folder;  // creating the folder failed
    const char16_t* saving;  // writing the file failed
    const char16_t* loading; // reading the file failed
};

// clang-format off
const CompanionTexts Texts[] = {
    {u"Nepodařilo se vytvořit složku pro sledované složky. Přejete si to zkusit znovu?",
     u"Nepodařilo se uložit soubor se sledovanými složkami. Přejete si to zkusit znovu?",
     u"Nepodařilo se načíst soubor se sledovanými složkami. Přejete si to zkusit znovu?"},
    {u"Nepodařilo se vytvořit složku pro ignorované. Přejete si to zkusit znovu?",
     u"Nepodařilo se uložit soubor s ignorovanými. Přejete si to zkusit znovu?",
     u"Nepodařilo se načíst soubor s ignorovanými. Přejete si to zkusit znovu?"},
    {u"Nepodařilo se vytvořit složku pro ignorované neexistující. Přejete si to zkusit znovu?",
     u"Nepodařilo se uložit soubor s ignorovanými neexistujícími. Přejete si to zkusit znovu?",
     u"Nepodařilo se načíst soubor s ignorovanými neexistujícími. Přejete si to zkusit znovu?"},
};
// clang-format on

QString text(const char16_t* s)
{
    return QString::fromUtf16(s);
}

} // namespace

// Only the entries are cleared; the bound paths stay.
void CompanionLists::clear()
{
    for (QStringList& l : m_lists)
        l.clear();
}

void CompanionLists::bindTo(const QString& dataDir, const QString& listPath)
{
    for (Companion which : AllCompanions)
        m_paths[std::size_t(which)] = companionPath(dataDir, which, listPath);
}

bool CompanionLists::readFile(const QString& path, QStringList& entries)
{
    // A missing file counts as read and leaves an empty list.
    entries.clear();
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    // A BOM, when present, selects its own encoding over the UTF-8 default.
    in.setAutoDetectUnicode(true);
    QString line;
    while (in.readLineInto(&line)) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        entries.append(line);
    }
    // A stream error reports failure even after some lines were appended.
    return in.status() == QTextStream::Ok;
}

bool CompanionLists::writeFile(const QString& path, const QStringList& entries)
{
    QByteArray bytes = QByteArrayLiteral("\xEF\xBB\xBF");
    for (const QString& entry : entries)
        bytes += entry.toUtf8() + "\r\n";
    return writeFileSafely(path, bytes);
}

void CompanionLists::load(Companion which, Prompter& prompter)
{
    QStringList& entries = list(which);
    const QString& file = path(which);
    if (file.isEmpty() ||
        retryUntilDone(prompter, QStringLiteral("Načtení souboru"), text(Texts[std::size_t(which)].loading),
                       [&] { return readFile(file, entries); }))
        return;
    // Giving up on the retry empties the list, discarding any lines a partial read left.
    entries.clear();
}

void CompanionLists::save(Prompter& prompter)
{
    for (Companion which : AllCompanions) {
        const QString& file = path(which);
        // An unbound path ends the whole save, not just this companion.
        if (file.isEmpty())
            return;
        const CompanionTexts& t = Texts[std::size_t(which)];
        const QStringList& entries = list(which);
        if (entries.isEmpty()) {
            // A file that cannot be deleted would bring its old entries back at the next open.
            retryUntilDone(prompter, QStringLiteral("Uložení souboru"), text(t.saving),
                           [&] { return fileOps().remove(QFile::encodeName(file)) == 0; });
            // The next companion is saved whether or not the removal succeeded.
            continue;
        }
        const QString folder = QFileInfo(file).absolutePath();
        if (!retryUntilDone(prompter, QStringLiteral("Vytvoření složky"), text(t.folder),
                            [&] { return QDir().mkpath(folder); }))
            return;
        // Declining a write retry goes on to the next companion, unlike a folder failure.
        retryUntilDone(prompter, QStringLiteral("Uložení souboru"), text(t.saving),
                       [&] { return writeFile(file, entries); });
    }
}

} // namespace vidorka
