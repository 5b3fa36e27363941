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

    // Reads UTF-16 with BOM, UTF-8 with BOM, else each line as UTF-8 when it is valid UTF-8 and
    // as windows-1250 otherwise: a stray byte in one value costs that value only, and files of
    // older versions (windows-1250 throughout) still read.
    static IniFile fromBytes(const QByteArray& bytes);
    // UTF-8 without BOM, CR LF after every line.
    QByteArray toBytes() const;

    // The first value of the key in the first section of that name: blanks around it removed and
    // one pair of enclosing double quotes taken off; inside those quotes the two-character
    // sequences backslash-backslash, backslash-r and backslash-n stand for a backslash, CR and LF
    // (any other backslash is itself). Empty when the key is missing.
    std::optional<QString> value(QStringView section, QStringView key) const;

    // The text to write after "key=" so that value() reads exactly this value back. A value that
    // needs nothing is written as it is, in quotes when quoted is set. Blanks at either end and
    // enclosing quotes, which reading would take off, are kept by quoting; line breaks, which
    // would end the line, are escaped inside the quotes, as is a backslash only where it would
    // otherwise read as the start of an escape (so paths stay as they are).
    static QString valueText(QStringView value, bool quoted = false);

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
