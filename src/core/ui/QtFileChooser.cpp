#include "core/ui/QtFileChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace vidorka {

namespace {

std::optional<QString> chosen(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

} // namespace

QString toQtFileFilter(const QString& filter)
{
    if (filter.isEmpty())
        return {};
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns)
            pattern = pattern.trimmed();
        filters.append(parts[i] + u" ("_s + patterns.join(u' ') + u')');
    }
    return filters.join(u";;"_s);
}

QtFileChooser::QtFileChooser(QWidget* parent) : m_parent(parent)
{}

std::optional<QString> QtFileChooser::openFile(const QString& caption, const QString& folder,
                                               const QString& filter)
{
    return chosen(QFileDialog::getOpenFileName(m_parent, caption, folder, toQtFileFilter(filter)));
}

std::optional<QString> QtFileChooser::saveFile(const QString& caption, const QString& folder,
                                               const QString& fileName, const QString& filter)
{
    const QString start = folder.isEmpty() ? fileName : QDir(folder).filePath(fileName);
    return chosen(QFileDialog::getSaveFileName(m_parent, caption, start, toQtFileFilter(filter)));
}

std::optional<QString> QtFileChooser::chooseFolder(const QString& caption, const QString& folder)
{
    return chosen(QFileDialog::getExistingDirectory(m_parent, caption, folder));
}

} // namespace vidorka
