#include "adding/Titles.h"

#include <array>

namespace vidorka {

namespace {

// Removed in this order: the longer forms of a tag go before the shorter ones.
// clang-format off
constexpr std::array<QStringView, 25> ReleaseTags = {
    u"720p", u"1080p", u"2160p", u"UHD", u"HDTV", u"h264", u"x264", u"x265", u"AAC5.1", u"AAC5 1",
    u"AAC", u"AC3", u"DTS", u"TrueHD", u"DDP5.1", u"BluRay", u"BDRip", u"BRRip", u"WebRip", u"Web-Dl",
    u"remastered", u"10bit", u"HDR", u"HEVC", u"AVC1",
};
// clang-format on

// Blanks and control characters at both ends go.
QString trimmedBlanks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start].unicode() <= 0x20)
        ++start;
    while (end > start && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(start, end - start);
}

} // namespace

void Procistit_nazev(QString& title)
{
    for (QStringView tag : ReleaseTags)
        title.replace(tag.toString(), QString(), Qt::CaseInsensitive);
    // Each replacement is one pass: four blanks in a row become two.
    title.replace(QStringLiteral(".."), QStringLiteral(" "));
    title.replace(u'.', u' ');
    title.replace(QStringLiteral("  "), QStringLiteral(" "));
    title = trimmedBlanks(title);
}

QString cleanedTitle(QString title)
{
    Procistit_nazev(title);
    return title;
}

double Shoda(const QString& a, const QString& b)
{
    if (a == b)
        return 1;
    if (b.isEmpty())
        return 0;
    const QString& shorter = a.size() < b.size() ? a : b;
    QString rest = a.size() < b.size() ? b : a;
    const double n = double(rest.size());
    for (QChar c : shorter) {
        const qsizetype at = rest.indexOf(c);
        if (at >= 0)
            rest.remove(at, 1);
    }
    return 1 - double(rest.size()) / n;
}

CommonPart commonPartProposal(const QStringList& names)
{
    for (const QString& name : names) {
        if (name.size() == 1)
            return {QString(), false};
    }
    if (names.isEmpty())
        return {QString(), false};
    const QString& first = names.constFirst();
    QString proposal = first.left(1);
    for (qsizetype length = first.size(); length >= 2 && proposal.size() < 2; --length) {
        for (qsizetype from = 0; from + length <= first.size(); ++from) {
            const QStringView candidate = QStringView(first).mid(from, length);
            bool everywhere = true;
            for (qsizetype i = 1; i < names.size() && everywhere; ++i)
                everywhere = names[i].contains(candidate);
            if (everywhere) {
                proposal = candidate.toString();
                break;
            }
        }
    }
    return {trimmedBlanks(proposal), true};
}

} // namespace vidorka
