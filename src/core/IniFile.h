#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <utility>

namespace vidorka {

// A Windows-style INI document kept as its lines, so that a rewrite of one section leaves the
// others exactly as they were. Section names and keys match case-insensitively, as on Windows.
// A plain value object; use it on one thread at a time.
class IniFile
{
public:
    using Entry = std::pair<QString, QString>; // key, value text as written

    // Reads UTF-8 (with or without BOM) and UTF-16 with BOM; other bytes are windows-1250.
    static IniFile fromBytes(const QByteArray& bytes);
    // UTF-8 without BOM, CR LF after every line.
    QByteArray toBytes() const;

    // The first value of the key in the first section of that name: blanks around it removed and
    // one pair of enclosing double quotes taken off. Empty when the key is missing.
    std::optional<QString> value(QStringView section, QStringView key) const;

    bool hasSection(QStringView section) const;

    // Erases every section of that name and puts one with these lines where the first one was
    // (at the end when there was none).
    void replaceSection(const QString& section, const QList<Entry>& entries);

private:
    struct Section
    {
        QString name;
        QStringList lines; // everything after the header line, up to the next header
    };

    const Section* findSection(QStringView name) const;

    QStringList m_leadingLines; // before the first section header
    QList<Section> m_sections;
};

} // namespace vidorka
