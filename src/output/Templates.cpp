/*
 * Keeps clipboard templates as pairs of RTF files in the data folder and wraps saving and deleting
 * them in Prompter questions. Reading, writing and deleting go through isPlainTemplateName first,
 * so a name with separators or ".." never reaches a path. prepareTemplates makes sure the default
 * pair exists on disk and then picks the pair named by sablona, falling back to the default.
 * saveTemplateAs and askAndDeleteTemplate add the overwrite, retry and delete questions around
 * writeTemplate and deleteTemplate.
 */
#include "output/Templates.h"

#include "core/FileOps.h"
#include "core/Prompter.h"
#include "output/Rtf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vidorka {

namespace {

std::optional<RichDocument> readTemplateFile(const QString& path)
{
    QFile file(path);
    // An unreadable file counts as a missing one.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // readRtf fails only without the "{\rtf" start, so a damaged RTF file still loads what could
    // be read.
    return readRtf(file.readAll());
}

} // namespace

RichDocument defaultFilmTemplate()
{
    CharFormat format;
    format.font = QStringLiteral("Calibri");
    format.halfPoints = 22;
    return RichDocument(QStringLiteral("%nazev"), format);
}

bool isPlainTemplateName(const QString& name)
{
    // ".." is refused anywhere, also in "a..b". The suffix is refused so that a film name cannot
    // be another name's separator file: "x-oddělovač.rtf" is the separator of "x".
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') ||
        name.contains(QStringLiteral("..")) || name.contains(QStringView(TemplateTexts::SeparatorSuffix)))
        return false;
    for (const QChar ch : name) {
        if (ch.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QString filmTemplatePath(const QString& dataDir, const QString& name)
{
    // dataDir must end with a path separator, because the parts are joined by plain concatenation.
    return dataDir + name + QStringLiteral(".rtf");
}

QString separatorTemplatePath(const QString& dataDir, const QString& name)
{
    return dataDir + name + QString::fromUtf16(TemplateTexts::SeparatorSuffix) + QStringLiteral(".rtf");
}

std::optional<TemplatePair> loadTemplate(const QString& dataDir, const QString& name)
{
    if (!isPlainTemplateName(name))
        return std::nullopt;
    std::optional<RichDocument> film = readTemplateFile(filmTemplatePath(dataDir, name));
    std::optional<RichDocument> separator = readTemplateFile(separatorTemplatePath(dataDir, name));
    // Both files are needed; if either read fails, the whole name is unusable.
    if (!film || !separator)
        return std::nullopt;
    return TemplatePair{std::move(*film), std::move(*separator)};
}

QStringList listTemplates(const QString& dataDir)
{
    QStringList names;
    const QDir dir(dataDir);
    const QStringList files =
        dir.entryList({QStringLiteral("*.rtf")}, QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const QString& file : files) {
        // chopped(4) removes ".rtf". Separator files are skipped, and a film file counts only when
        // its separator exists beside it.
        const QString name = file.chopped(4);
        if (name.contains(QStringView(TemplateTexts::SeparatorSuffix)) || !isPlainTemplateName(name))
            continue;
        if (QFileInfo::exists(separatorTemplatePath(dataDir, name)))
            names.append(name);
    }
    return names;
}

bool writeTemplate(const QString& dataDir, const QString& name, const TemplatePair& pair)
{
    // The film file is written first and the separator second; && stops at the first failure.
    return isPlainTemplateName(name) &&
           writeFileSafely(filmTemplatePath(dataDir, name), writeRtf(pair.film)) &&
           writeFileSafely(separatorTemplatePath(dataDir, name), writeRtf(pair.separator));
}

bool deleteTemplate(const QString& dataDir, const QString& name)
{
    // Removing the film file alone is enough for listTemplates and loadTemplate to drop the name.
    return isPlainTemplateName(name) && QFile::remove(filmTemplatePath(dataDir, name));
}

TemplatePair prepareTemplates(const QString& dataDir, QString& sablona)
{
    const QString defaultName = QString::fromUtf16(TemplateTexts::DefaultName);
    const TemplatePair defaults{defaultFilmTemplate(), RichDocument()};
    if (!QFileInfo::exists(filmTemplatePath(dataDir, defaultName))) {
        // A read-only data folder only means the default is made again next time.
        writeTemplate(dataDir, defaultName, defaults);
    }
    // When sablona names no complete pair, the caller's variable is set to the default name and
    // the in-memory defaults are returned, whether or not writing them succeeded.
    if (std::optional<TemplatePair> pair = loadTemplate(dataDir, sablona))
        return std::move(*pair);
    sablona = defaultName;
    return defaults;
}

TemplateSave saveTemplateAs(const QString& dataDir, const QString& name, const TemplatePair& pair,
                            Prompter& prompter, QString& sablona)
{
    if (!isPlainTemplateName(name))
        return TemplateSave::BadName;
    // Only an existing film file triggers the overwrite question.
    if (QFileInfo::exists(filmTemplatePath(dataDir, name))) {
        Question question;
        question.caption = QString::fromUtf16(TemplateTexts::OverwriteCaption);
        question.text = QString::fromUtf16(TemplateTexts::OverwriteText);
        question.icon = MessageIcon::Warning;
        if (prompter.ask(question) != Answer::Yes)
            return TemplateSave::Kept;
    }
    // writeTemplate runs through retryUntilDone with the failure question, and a false result is
    // reported as GaveUp.
    const bool saved = retryUntilDone(prompter, QString::fromUtf16(TemplateTexts::SaveFailedCaption),
                                      QString::fromUtf16(TemplateTexts::SaveFailedText),
                                      [&] { return writeTemplate(dataDir, name, pair); });
    if (!saved)
        return TemplateSave::GaveUp;
    // sablona changes only after both files were written.
    sablona = name;
    return TemplateSave::Saved;
}

bool askAndDeleteTemplate(const QString& dataDir, const QString& name, Prompter& prompter)
{
    Question question;
    question.caption = QString::fromUtf16(TemplateTexts::DeleteCaption);
    question.text = QString::fromUtf16(TemplateTexts::DeleteText);
    question.icon = MessageIcon::Question;
    // Nothing is deleted unless the answer is Yes. Any other answer returns false, like a failed
    // removal.
    if (prompter.ask(question) != Answer::Yes)
        return false;
    return deleteTemplate(dataDir, name);
}

} // namespace vidorka
