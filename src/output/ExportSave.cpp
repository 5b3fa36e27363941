/*
 * Saves the generated export page under a name the user chooses, keeps the "Další údaje" fragment
 * file, and builds page header and footer parts. Ulozit_export loops through the save dialog, the
 * overwrite question and copyPage until a copy succeeds or the user gives up. copyPage reads the
 * whole page, lets carryPosters move its poster links to a folder beside the target, and writes
 * through QSaveFile, so the target changes only after a complete write. Header parts are joined
 * with the "&b" separator and split again for each page, with the page number and page count put
 * in.
 */
#include "output/ExportSave.h"

#include "core/DataDir.h"
#include "core/FileChooser.h"
#include "core/Prompter.h"
#include "output/ExportPage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QUrl>

namespace vidorka {

namespace {

// Copies the posters the page refers to in the data folder into a folder beside the saved page
// ("NAME_soubory"), each once, and points the page there, so that it opens anywhere with them.
bool carryPosters(QByteArray& bytes, const QString& to, const QString& dataDir)
{
    // The prefix includes `src="`, so only img sources that point into the poster folder match. A
    // page with embedded posters, or with none, has no match and is copied unchanged.
    const QByteArray prefix = "src=\"" + PosterLinks::folderPrefix();
    if (!bytes.contains(prefix))
        return true;
    const QFileInfo target(to);
    // For example, a target "/home/a/filmy.htm" gets the folder "/home/a/filmy_soubory".
    const QString folderName = target.completeBaseName() + QStringLiteral("_soubory");
    const QString folder = target.absolutePath() + u'/' + folderName;
    if (!QDir().mkpath(folder))
        return false;
    QSet<QByteArray> copied;
    // Each search starts one byte past the last match, so every occurrence is visited once. The
    // copied set skips names that were already handled.
    for (qsizetype at = bytes.indexOf(prefix); at >= 0; at = bytes.indexOf(prefix, at + 1)) {
        const qsizetype start = at + prefix.size();
        // An unterminated source stops the scan, and the rewrite below still runs.
        const qsizetype end = bytes.indexOf('"', start);
        if (end < 0)
            break;
        const QByteArray encoded = bytes.mid(start, end - start);
        if (copied.contains(encoded))
            continue;
        copied.insert(encoded);
        const QString name = QUrl::fromPercentEncoding(encoded);
        // A decoded name that is empty, contains a slash, or is "." or ".." would point outside
        // the new folder. It fails the whole save instead.
        if (name.isEmpty() || name.contains(u'/') || name == u"." || name == u"..")
            return false;
        const QString copy = folder + u'/' + name;
        // QFile::copy does not overwrite an existing file, so a copy from an earlier save is
        // removed first.
        QFile::remove(copy);
        if (!QFile::copy(dataDir + QString::fromUtf16(DataFiles::Posters) + u'/' + name, copy))
            return false;
    }
    // All occurrences are rewritten at once, and only after every copy succeeded. The folder name
    // is percent-encoded, so "můj seznam_soubory" becomes "m%C5%AFj%20seznam_soubory/".
    bytes.replace(prefix, "src=\"" + QUrl::toPercentEncoding(folderName) + '/');
    return true;
}

bool copyPage(const QString& from, const QString& to, const QString& dataDir)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = in.readAll();
    if (!carryPosters(bytes, to, dataDir))
        return false;
    QSaveFile out(to);
    // QSaveFile replaces the target only when every byte was written and commit succeeds.
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
}

} // namespace

std::optional<QString> Ulozit_export(FileChooser& chooser, Prompter& prompter, const QString& dataDir,
                                     const QString& listPath, const QString& pagePath)
{
    // The list's file name without ".xls" is the name the dialog suggests.
    QString name = QFileInfo(listPath).fileName();
    if (name.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive))
        name.chop(4);
    for (;;) {
        const std::optional<QString> chosen =
            chooser.saveFile(QString(), dataDir, name, QString::fromUtf16(ExportSaveTexts::Filter));
        if (!chosen)
            return std::nullopt;
        QString target = *chosen;
        // A chosen ".htm" ending in any case is removed and a lowercase one added. So "a.HTM" and
        // "a" both become "a.htm".
        if (target.endsWith(QStringLiteral(".htm"), Qt::CaseInsensitive))
            target.chop(4);
        target += QStringLiteral(".htm");
        if (QFileInfo::exists(target)) {
            Question question;
            question.caption = QString::fromUtf16(ExportSaveTexts::OverwriteCaption);
            question.text = QString::fromUtf16(ExportSaveTexts::OverwriteText);
            question.icon = MessageIcon::Warning;
            // Any answer other than Yes ends the save without writing.
            if (prompter.ask(question) != Answer::Yes)
                return std::nullopt;
        }
        if (copyPage(pagePath, target, dataDir))
            return target;
        if (!askRetry(prompter, QString::fromUtf16(ExportSaveTexts::FailedCaption),
                      QString::fromUtf16(ExportSaveTexts::FailedText)))
            return std::nullopt;
        // A retry suggests the base name of the target that failed.
        name = QFileInfo(target).completeBaseName();
    }
}

QString readExtraData(const QString& dataDir)
{
    const QString path = dataDir + QString::fromUtf16(DataFiles::ExtraPrintData);
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        return QString::fromUtf8(file.readAll());
    // The empty file is created only when none exists. A file that exists but cannot be opened is
    // left as it is.
    if (!QFileInfo::exists(path))
        writeExtraData(dataDir, QString()); // a read-only folder only means it is made next time
    return {};
}

bool writeExtraData(const QString& dataDir, const QString& fragment)
{
    QSaveFile file(dataDir + QString::fromUtf16(DataFiles::ExtraPrintData));
    const QByteArray bytes = fragment.toUtf8();
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

QString joinHeaderParts(const QString& left, const QString& centre, const QString& right)
{
    const QString separator = QString::fromUtf16(ExportSaveTexts::PartSeparator);
    return left + separator + centre + separator + right;
}

QStringList headerPartsForPage(const QString& joined, int page, int pageCount)
{
    // Missing parts are padded as empty and extra parts are dropped by the final mid. For example,
    // "a&bb" gives "a", "b" and "".
    QStringList parts = joined.split(QString::fromUtf16(ExportSaveTexts::PartSeparator));
    while (parts.size() < 3)
        parts.append(QString());
    for (QString& part : parts) {
        // One pass, so a page number never turns into another code.
        QString out;
        for (qsizetype i = 0; i < part.size(); ++i) {
            // "&p" becomes the page and "&P" the count, so "&p / &P" on page 2 of 5 gives "2 / 5".
            // A trailing "&" is kept.
            if (part[i] == u'&' && i + 1 < part.size() && (part[i + 1] == u'p' || part[i + 1] == u'P')) {
                out += QString::number(part[i + 1] == u'p' ? page : pageCount);
                ++i;
            } else {
                out += part[i];
            }
        }
        part = out;
    }
    return parts.mid(0, 3);
}

} // namespace vidorka
