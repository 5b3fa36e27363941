#include "output/ExportSave.h"

#include "core/DataDir.h"
#include "core/FileChooser.h"
#include "core/Prompter.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vidorka {

namespace {

bool copyPage(const QString& from, const QString& to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    QSaveFile out(to);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
}

} // namespace

std::optional<QString> Ulozit_export(FileChooser& chooser, Prompter& prompter, const QString& dataDir,
                                     const QString& listPath, const QString& pagePath)
{
    QString name = QFileInfo(listPath).fileName();
    if (name.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive))
        name.chop(4);
    for (;;) {
        const std::optional<QString> chosen =
            chooser.saveFile(QString(), dataDir, name, QString::fromUtf16(ExportSaveTexts::Filter));
        if (!chosen)
            return std::nullopt;
        QString target = *chosen;
        if (target.endsWith(QStringLiteral(".htm"), Qt::CaseInsensitive))
            target.chop(4);
        target += QStringLiteral(".htm");
        if (QFileInfo::exists(target)) {
            Question question;
            question.caption = QString::fromUtf16(ExportSaveTexts::OverwriteCaption);
            question.text = QString::fromUtf16(ExportSaveTexts::OverwriteText);
            question.icon = MessageIcon::Warning;
            if (prompter.ask(question) != Answer::Yes)
                return std::nullopt;
        }
        if (copyPage(pagePath, target))
            return target;
        if (!askRetry(prompter, QString::fromUtf16(ExportSaveTexts::FailedCaption),
                      QString::fromUtf16(ExportSaveTexts::FailedText)))
            return std::nullopt;
        name = QFileInfo(target).completeBaseName();
    }
}

QString readExtraData(const QString& dataDir)
{
    const QString path = dataDir + QString::fromUtf16(DataFiles::ExtraPrintData);
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        return QString::fromUtf8(file.readAll());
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
    QStringList parts = joined.split(QString::fromUtf16(ExportSaveTexts::PartSeparator));
    while (parts.size() < 3)
        parts.append(QString());
    for (QString& part : parts) {
        // One pass, so a page number never turns into another code.
        QString out;
        for (qsizetype i = 0; i < part.size(); ++i) {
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
