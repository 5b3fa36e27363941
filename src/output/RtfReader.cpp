/*
 * Parses RTF bytes in one pass into a RichDocument, keeping only text and character formatting. A
 * "{" pushes a copy of the current GroupState and a "}" pops it, so formatting set inside a group
 * ends with that group. Text bytes are collected undecoded in m_bytes and decoded only when the
 * code page changes or a control word, explicit character or group edge arrives, so multi-byte
 * pages decode whole characters. The font and colour tables fill m_fonts and m_colors, and
 * appendText resolves the current indexes into a name and an RGB value each time text is added.
 */
#include "core/CodePage.h"
#include "output/Rtf.h"

#include <QHash>
#include <algorithm>
#include <cctype>
#include <vector>

namespace vidorka {

namespace {

// The code page of an RTF font character set (\fcharsetN); 0 when the set names none (default,
// symbol), so the document's page applies.
int codePageOfCharset(int charset)
{
    // An unlisted value returns 0, and currentCodePage then uses the document's page. For example,
    // 238 gives 1250, the page that writeRtf declares.
    switch (charset) {
    case 0:
        return 1252;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    default:
        return 0;
    }
}

// Text of an RTF code page; a page the system cannot convert reads as windows-1252, as RTF readers
// do.
QString decodeCodePage(QByteArrayView bytes, int codePage)
{
    return CodePage::decode(bytes, CodePage::isKnown(codePage) ? codePage : CodePage::Windows1252);
}

// Tells where the content of the current group goes. It is kept in the group's own state, so it
// ends when the group closes.
enum class Destination
{
    Text,
    Skip,
    FontTable,
    ColorTable
};

struct GroupState
{
    Destination destination = Destination::Text;
    CharFormat format; // font and colour are resolved from the indexes below when text is emitted
    // -1 means no font has been chosen; m_fonts.value then yields an empty name unless the table
    // defined that index.
    int fontIndex = -1;
    // 0 is the colour table's first entry (the automatic colour), so appendText leaves hasColor
    // false for it.
    int colorIndex = 0;
    int unicodeSkip = 1; // \ucN: fallback characters after each \uN
};

struct FontEntry
{
    QString name;
    int codePage = 0; // 0: the document's page
};

// Destinations whose content is not document text.
bool isSkippedDestination(const QByteArray& word)
{
    // Unknown destinations are skipped through "\*". The words listed here are skipped even
    // without the star. fldinst is listed but fldrslt is not, so a field shows its result text.
    static const QByteArrayList words = {
        "stylesheet",   "info",      "pict",
        "object",       "header",    "headerl",
        "headerr",      "headerf",   "footer",
        "footerl",      "footerr",   "footerf",
        "footnote",     "listtable", "listoverridetable",
        "revtbl",       "rsidtbl",   "xmlnstbl",
        "filetbl",      "themedata", "colorschememapping",
        "latentstyles", "datastore", "generator",
        "fldinst",      "pgdsctbl",  "nonshppict",
        "bkmkstart",    "bkmkend",   "userprops",
        "docvar",       "mmathPr",   "private",
        "template",     "title",     "author",
        "operator",     "subject",   "keywords",
        "comment",      "doccomm",   "company",
        "txe",          "xe",        "tc",
        "atnid",        "atnauthor", "annotation",
    };
    return words.contains(word);
}

// A one-shot parser: construct it with the data and call read once, because nothing is reset
// between calls.
class RtfReader
{
public:
    explicit RtfReader(QByteArrayView data) : m_data(data) {}

    std::optional<RichDocument> read(QString* error)
    {
        // Only the prefix is checked. Everything after it is parsed leniently, so a truncated file
        // yields what was read instead of failing.
        if (!m_data.startsWith("{\\rtf")) {
            if (error)
                *error = QStringLiteral("not an RTF document");
            return std::nullopt;
        }
        // m_finished is set at the "}" that closes the document group, so any bytes after it are
        // ignored.
        while (m_pos < m_data.size() && !m_finished) {
            const char c = m_data[m_pos++];
            if (c == '{') {
                flushBytes();
                m_stack.push_back(state());
                m_skipFallback = 0;
            } else if (c == '}') {
                flushBytes();
                endGroup();
            } else if (c == '\\') {
                controlWord();
            } else if (c == '\r' || c == '\n' || c == '\0') {
                continue;
            } else {
                textByte(c);
            }
        }
        flushBytes();
        return m_document;
    }

private:
    GroupState& state() { return m_stack.empty() ? m_root : m_stack.back(); }

    void endGroup()
    {
        if (m_stack.empty()) {
            m_finished = true;
            return;
        }
        // The closing state is copied because its destination is still needed after pop_back.
        const GroupState closing = m_stack.back();
        m_stack.pop_back();
        m_skipFallback = 0;
        // Each font entry group such as {\f0 ... name;} inherits the FontTable destination, so
        // closing it also saves a name that lacked its ";".
        if (closing.destination == Destination::FontTable && m_fontName.has_value())
            finishFontName();
        if (m_stack.empty() && m_rootOpened) {
            // The group that "{\rtf1" opened has closed: the document ends here.
            m_finished = true;
        }
    }

    // Called after the backslash. It reads an ASCII-letter word, an optional signed decimal
    // parameter and one delimiting space, which belongs to the control word and is not text.
    void controlWord()
    {
        if (m_pos >= m_data.size())
            return;
        const char c = m_data[m_pos];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++m_pos;
            controlSymbol(c);
            return;
        }
        const qsizetype start = m_pos;
        while (m_pos < m_data.size() && std::isalpha(static_cast<unsigned char>(m_data[m_pos])))
            ++m_pos;
        const QByteArray word = m_data.sliced(start, m_pos - start).toByteArray();
        bool hasParam = false;
        long long param = 0;
        bool negative = false;
        if (m_pos < m_data.size() && m_data[m_pos] == '-') {
            negative = true;
            ++m_pos;
        }
        while (m_pos < m_data.size() && std::isdigit(static_cast<unsigned char>(m_data[m_pos]))) {
            hasParam = true;
            // Further digits are consumed but no longer added, so the value stays at most
            // 999999999 and fits the int passed on.
            if (param < 100000000)
                param = param * 10 + (m_data[m_pos] - '0');
            ++m_pos;
        }
        if (negative)
            param = -param;
        if (m_pos < m_data.size() && m_data[m_pos] == ' ')
            ++m_pos;
        handleWord(word, hasParam, int(param));
    }

    void controlSymbol(char c)
    {
        switch (c) {
        case '\'': {
            // A truncated "\'x" at the end of the data is dropped. Two non-hex characters are
            // consumed and produce nothing.
            if (m_pos + 2 > m_data.size())
                return;
            bool ok = false;
            const int byte = m_data.sliced(m_pos, 2).toByteArray().toInt(&ok, 16);
            m_pos += 2;
            if (ok)
                textByte(char(byte));
            return;
        }
        case '{':
        case '}':
        case '\\':
            textByte(c);
            return;
        case '~':
            emitText(QString(QChar(0x00A0)));
            return;
        case '_':
            emitText(QString(QChar(0x2011)));
            return;
        // The enclosing group becomes skipped, unless the next word is fonttbl or colortbl, whose
        // checks come first in handleWord. The top-level state is never marked.
        case '*':
            flushBytes();
            if (!m_stack.empty())
                state().destination = Destination::Skip;
            return;
        case '\r':
        case '\n':
            emitText(QStringLiteral("\n"));
            return;
        default: // "\-" optional hyphen and unknown symbols show nothing
            return;
        }
    }

    // Table and skip words are tested before the destination, so they act even inside a skipped
    // group. After that, a skipped group ignores every word and a table group takes only its own
    // words.
    void handleWord(const QByteArray& word, bool hasParam, int param)
    {
        GroupState& s = state();
        // A toggle is on with no parameter or a non-zero one: "\b" and "\b1" set bold, and "\b0"
        // clears it.
        const bool on = !hasParam || param != 0;
        if (word == "rtf") {
            // Only "\rtf" directly inside the first group marks the document group, whose closing
            // ends reading.
            m_rootOpened = m_stack.size() == 1;
            return;
        }
        if (word == "bin") {
            flushBytes();
            // \binN is followed by N raw bytes that are stepped over unparsed. A negative N skips
            // nothing, and an N past the end stops at the end.
            m_pos = std::min(m_data.size(), m_pos + qsizetype(std::max(0, param)));
            return;
        }
        if (word == "fonttbl") {
            flushBytes();
            s.destination = Destination::FontTable;
            return;
        }
        if (word == "colortbl") {
            flushBytes();
            s.destination = Destination::ColorTable;
            m_red = m_green = m_blue = -1;
            return;
        }
        if (isSkippedDestination(word)) {
            flushBytes();
            s.destination = Destination::Skip;
            return;
        }
        if (s.destination == Destination::Skip)
            return;
        if (s.destination == Destination::FontTable) {
            if (word == "f") {
                finishFontName();
                // Each "\fN" in the table starts a new entry. The previous name is finished, and
                // name bytes collect into an empty buffer until ";" or the group end.
                m_fontDef = param;
                m_fontName = QByteArray();
            } else if (word == "fcharset") {
                m_fonts[m_fontDef].codePage = codePageOfCharset(param);
            } else if (word == "cpg" && param > 0) {
                m_fonts[m_fontDef].codePage = param;
            }
            return;
        }
        if (s.destination == Destination::ColorTable) {
            // Components accumulate until the ";" that textByte handles.
            if (word == "red")
                m_red = param;
            else if (word == "green")
                m_green = param;
            else if (word == "blue")
                m_blue = param;
            return;
        }

        if (word == "u") {
            flushBytes();
            emitText(QString(QChar(char16_t(param < 0 ? param + 65536 : param))));
            m_skipFallback = s.unicodeSkip;
            return;
        }
        if (word == "uc") {
            s.unicodeSkip = std::max(0, param);
            return;
        }
        // Everything below is not a fallback character of a preceding \uN.
        if (word == "ansicpg") {
            m_codePage = param;
        } else if (word == "ansi") {
            m_codePage = 1252;
        } else if (word == "mac") {
            m_codePage = 10000;
        } else if (word == "pc") {
            m_codePage = 437;
        } else if (word == "pca") {
            m_codePage = 850;
        } else if (word == "deff") {
            // \deff sets the font that \plain returns to. It also gives that font to m_root and to
            // the current group when they have none yet, so text before any \f uses it.
            m_defaultFont = param;
            if (m_root.fontIndex < 0)
                m_root.fontIndex = param;
            if (!m_stack.empty() && m_stack.back().fontIndex < 0)
                m_stack.back().fontIndex = param;
        } else if (word == "par" || word == "line" || word == "row" || word == "sect") {
            // Line, row and section breaks all become paragraph breaks, because a run knows only
            // "\n".
            emitText(QStringLiteral("\n"));
        } else if (word == "tab" || word == "cell") {
            emitText(QStringLiteral("\t"));
        } else if (word == "lquote") {
            emitText(QString(QChar(0x2018)));
        } else if (word == "rquote") {
            emitText(QString(QChar(0x2019)));
        } else if (word == "ldblquote") {
            emitText(QString(QChar(0x201C)));
        } else if (word == "rdblquote") {
            emitText(QString(QChar(0x201D)));
        } else if (word == "bullet") {
            emitText(QString(QChar(0x2022)));
        } else if (word == "endash") {
            emitText(QString(QChar(0x2013)));
        } else if (word == "emdash") {
            emitText(QString(QChar(0x2014)));
        } else if (word == "enspace" || word == "emspace" || word == "qmspace") {
            emitText(QStringLiteral(" "));
        } else if (word == "plain") {
            flushBytes();
            s.format = CharFormat{};
            s.fontIndex = m_defaultFont;
            s.colorIndex = 0;
        } else if (word == "b") {
            // Each format change flushes the pending bytes first, so bytes read before it keep the
            // old format.
            flushBytes();
            s.format.bold = on;
        } else if (word == "i") {
            flushBytes();
            s.format.italic = on;
        } else if (word == "ulnone") {
            flushBytes();
            s.format.underline = false;
        } else if (word.startsWith("ul") && word != "ulc") {
            flushBytes();
            s.format.underline = on;
        } else if (word == "f") {
            flushBytes();
            s.fontIndex = param;
        } else if (word == "fs") {
            flushBytes();
            // \fs0 or a negative size keeps the previous size.
            if (param > 0)
                s.format.halfPoints = param;
        } else if (word == "cf") {
            flushBytes();
            s.colorIndex = param;
        }
        // Other words (paragraph layout, languages, document settings) carry nothing a template keeps.
        m_skipFallback = 0;
    }

    void textByte(char c)
    {
        GroupState& s = state();
        if (s.destination == Destination::Skip)
            return;
        if (s.destination == Destination::FontTable) {
            if (c == ';')
                finishFontName();
            else if (m_fontName.has_value())
                m_fontName->append(c);
            return;
        }
        if (s.destination == Destination::ColorTable) {
            if (c == ';') {
                // An entry with no component, such as the leading ";" in "{\colortbl
                // ;\red255\green0\blue0;}", is the automatic colour. This keeps the indexes in
                // line with \cfN, so \cf1 is 0xFF0000 here. A missing component counts as 0, and
                // values above 255 are capped.
                if (m_red < 0 && m_green < 0 && m_blue < 0)
                    m_colors.push_back(std::nullopt);
                else
                    m_colors.push_back(quint32((std::clamp(m_red, 0, 255) << 16) |
                                               (std::clamp(m_green, 0, 255) << 8) |
                                               std::clamp(m_blue, 0, 255)));
                m_red = m_green = m_blue = -1;
            }
            return;
        }
        if (m_skipFallback > 0) {
            --m_skipFallback;
            return;
        }
        const int page = currentCodePage();
        // A switch to a font with another page flushes the buffer, so each batch is decoded with a
        // single page.
        if (!m_bytes.isEmpty() && page != m_bytesPage)
            flushBytes();
        m_bytesPage = page;
        m_bytes.append(c);
    }

    // A page from the font's \fcharset or \cpg wins over the document page; for example, a font
    // with \fcharset238 decodes with 1250 whatever \ansicpg says.
    int currentCodePage() const
    {
        const GroupState& s = m_stack.empty() ? m_root : m_stack.back();
        const auto font = m_fonts.constFind(s.fontIndex);
        if (font != m_fonts.constEnd() && font->codePage > 0)
            return font->codePage;
        return m_codePage;
    }

    void finishFontName()
    {
        if (!m_fontName.has_value())
            return;
        // Font names are decoded with the document page, not with the font's own charset.
        m_fonts[m_fontDef].name = decodeCodePage(*m_fontName, m_codePage).trimmed();
        m_fontName.reset();
    }

    void flushBytes()
    {
        if (m_bytes.isEmpty())
            return;
        const QString text = decodeCodePage(m_bytes, m_bytesPage);
        m_bytes.clear();
        appendText(text);
    }

    void emitText(const QString& text)
    {
        flushBytes();
        if (state().destination != Destination::Text)
            return;
        appendText(text);
    }

    void appendText(const QString& text)
    {
        const GroupState& s = state();
        CharFormat f = s.format;
        f.font = m_fonts.value(s.fontIndex).name;
        // Index 0, indexes past the table and automatic entries all leave hasColor false.
        if (s.colorIndex > 0 && std::size_t(s.colorIndex) < m_colors.size() &&
            m_colors[std::size_t(s.colorIndex)]) {
            f.hasColor = true;
            f.rgb = *m_colors[std::size_t(s.colorIndex)];
        }
        m_document.append(text, f);
    }

    QByteArrayView m_data;
    qsizetype m_pos = 0;
    bool m_finished = false;
    bool m_rootOpened = false;
    GroupState m_root;
    std::vector<GroupState> m_stack;
    RichDocument m_document;

    // The document page, set by \ansicpg, \ansi, \mac, \pc or \pca; 1252 until one of them
    // appears.
    int m_codePage = 1252;
    int m_defaultFont = -1;
    QHash<int, FontEntry> m_fonts;
    // The index of the table entry being read; its name and page are stored under this key.
    int m_fontDef = 0;
    // Holds a value, even an empty one, only while a font name is being collected, so stray table
    // text between entries is not taken as a name.
    std::optional<QByteArray> m_fontName;
    std::vector<std::optional<quint32>> m_colors;
    // -1 marks a component that the current colour entry has not given.
    int m_red = -1, m_green = -1, m_blue = -1;

    QByteArray m_bytes; // undecoded text bytes, so multi-byte code pages decode whole characters
    // The page that the bytes in m_bytes will be decoded with.
    int m_bytesPage = 1252;
    int m_skipFallback = 0;
};

} // namespace

std::optional<RichDocument> readRtf(QByteArrayView data, QString* error)
{
    return RtfReader(data).read(error);
}

} // namespace vidorka
