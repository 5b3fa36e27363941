/*
 * Reads an INI file into leading lines and an ordered list of sections, each keeping its raw
 * lines, so comments and unknown keys survive a rewrite. Bytes are decoded by byte order mark
 * first, then as UTF-8, then line by line as windows-1250. toBytes always writes UTF-8 with CR LF.
 * Section and key lookups ignore case and take the first match. valueText writes the quoted form
 * that value, through unescaped, reads back.
 */
#include "core/IniFile.h"

#include "core/CodePage.h"

#include <QStringDecoder>

namespace vidorka {

namespace {

QString decodeText(const QByteArray& bytes)
{
    // The three-byte mark is dropped and the rest is read as UTF-8.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // The decoder reads the byte order from the BOM and drops it.
        QStringDecoder decoder(QStringDecoder::Utf16);
        return decoder.decode(bytes);
    }
    if (QByteArrayView(bytes).isValidUtf8())
        return QString::fromUtf8(bytes);
    // Files written by older versions on Windows are in the ANSI code page. Deciding line by line
    // keeps one stray byte from turning every Czech letter of a UTF-8 file, the section name
    // among them, into something else. No UTF-8 sequence contains a line feed.
    CodePage::Decoder windows1250(CodePage::Windows1250);
    QString text;
    text.reserve(bytes.size());
    qsizetype start = 0;
    // start <= size also takes the piece after the last line feed, which is empty when the file
    // ends with one. The line feed is put back only between pieces, so "a\nb\n" gives pieces "a",
    // "b", "" and the text "a\nb\n" again.
    while (start <= bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        const QByteArrayView line = QByteArrayView(bytes).sliced(start, end - start);
        // Example: in a UTF-8 file where one line holds a windows-1250 byte, only that line is
        // read as windows-1250.
        text += line.isValidUtf8() ? QString::fromUtf8(line) : windows1250.decode(line);
        if (end < bytes.size())
            text += u'\n';
        start = end + 1;
    }
    return text;
}

// The section name of a header line "[name]", or nothing for other lines.
std::optional<QString> sectionHeader(QStringView line)
{
    const QStringView trimmed = line.trimmed();
    if (trimmed.size() < 2 || !trimmed.startsWith(u'[') || !trimmed.endsWith(u']'))
        return std::nullopt;
    // Example: "  [ Filmy ]  " gives "Filmy", and "[]" gives an empty name.
    return trimmed.sliced(1, trimmed.size() - 2).trimmed().toString();
}

// Whether a backslash before c would read as an escape inside quotes: c is written as a
// backslash sequence itself, or completes one.
bool startsEscape(QChar c)
{
    // Example: a backslash followed by a CR would come out as backslash, backslash, r, which reads
    // back as a backslash and the letter r. So that backslash is doubled.
    return c == u'\\' || c == u'r' || c == u'n' || c == u'\r' || c == u'\n';
}

QString unescaped(QStringView quoted)
{
    QString text;
    text.reserve(quoted.size());
    for (qsizetype i = 0; i < quoted.size(); ++i) {
        const QChar c = quoted[i];
        const QChar next = i + 1 < quoted.size() ? quoted[i + 1] : QChar();
        // Only \\, \r and \n are sequences. Any other backslash, including one at the very end, is
        // kept as written, so "C:\temp" reads back unchanged.
        if (c == u'\\' && (next == u'\\' || next == u'r' || next == u'n')) {
            text += next == u'r' ? QChar(u'\r') : next == u'n' ? QChar(u'\n') : next;
            ++i;
        } else {
            text += c;
        }
    }
    return text;
}

} // namespace

IniFile IniFile::fromBytes(const QByteArray& bytes)
{
    IniFile ini;
    const QString text = decodeText(bytes);
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast(); // the end of the last line, not an empty line
    for (QString& line : lines) {
        // A CR is removed only at the end of a line; a CR elsewhere in the line stays.
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Lines before the first header are kept apart so that toBytes can write them back first.
        if (const auto name = sectionHeader(line))
            ini.m_sections.append(Section{*name, {}});
        else if (ini.m_sections.isEmpty())
            ini.m_leadingLines.append(line);
        else
            ini.m_sections.last().lines.append(line);
    }
    return ini;
}

QByteArray IniFile::toBytes() const
{
    QString text;
    const auto appendLine = [&text](const QString& line) {
        text += line;
        text += u"\r\n";
    };
    for (const QString& line : m_leadingLines)
        appendLine(line);
    for (const Section& section : m_sections) {
        appendLine(u'[' + section.name + u']');
        for (const QString& line : section.lines)
            appendLine(line);
    }
    // No byte order mark is written, and every line, the last one included, ends with CR LF.
    return text.toUtf8();
}

const IniFile::Section* IniFile::findSection(QStringView name) const
{
    for (const Section& section : m_sections) {
        // The first of duplicate sections wins, so value reads only that one.
        if (section.name.compare(name, Qt::CaseInsensitive) == 0)
            return &section;
    }
    return nullptr;
}

bool IniFile::hasSection(QStringView section) const
{
    return findSection(section) != nullptr;
}

std::optional<QString> IniFile::value(QStringView section, QStringView key) const
{
    const Section* found = findSection(section);
    if (!found)
        return std::nullopt;
    for (const QString& line : found->lines) {
        const QStringView trimmed = QStringView(line).trimmed();
        if (trimmed.startsWith(u';'))
            continue;
        const qsizetype eq = trimmed.indexOf(u'=');
        // Lines without "=" or with nothing before it are skipped. The first line whose key
        // matches decides, even when its value is empty.
        if (eq <= 0 || trimmed.first(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0)
            continue;
        const QStringView value = trimmed.sliced(eq + 1).trimmed();
        // Only a value that both starts and ends with a quote is unquoted and unescaped; quoted
        // a\nb reads as a, line feed, b. Unquoted values lose their surrounding spaces.
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            return unescaped(value.sliced(1, value.size() - 2));
        return value.toString();
    }
    return std::nullopt;
}

QString IniFile::valueText(QStringView value, bool quoted)
{
    const bool breaks = value.contains(u'\r') || value.contains(u'\n');
    const bool enclosed = value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"');
    // A value is written bare only when value would read it back unchanged: no line break, not
    // wrapped in quotes, no spaces at either end. So " x" is written as quote, space, x, quote,
    // keeping the space that value would otherwise trim.
    if (!quoted && !breaks && !enclosed && value.trimmed().size() == value.size())
        return value.toString(); // as every version wrote it
    QString text;
    text.reserve(value.size() + 2);
    text += u'"';
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'\r') {
            text += u"\\r";
        } else if (c == u'\n') {
            text += u"\\n";
        } else if (c == u'\\' && i + 1 < value.size() && startsEscape(value[i + 1])) {
            text += u"\\\\";
        } else {
            text += c;
        }
    }
    text += u'"';
    return text;
}

void IniFile::replaceSection(const QString& section, const QList<Entry>& entries)
{
    Section replacement{section, {}};
    // Values go in exactly as given; no quoting is done here.
    for (const auto& [key, value] : entries)
        replacement.lines.append(key + u'=' + value);

    qsizetype position = -1;
    for (qsizetype i = 0; i < m_sections.size();) {
        // Every section with this name, ignoring case, is removed. The replacement takes the place
        // of the first one, or goes at the end when there was none, and carries the caller's
        // spelling of the name.
        if (m_sections[i].name.compare(section, Qt::CaseInsensitive) == 0) {
            if (position < 0)
                position = i;
            m_sections.removeAt(i);
        } else {
            ++i;
        }
    }
    if (position < 0)
        m_sections.append(std::move(replacement));
    else
        m_sections.insert(position, std::move(replacement));
}

} // namespace vidorka
