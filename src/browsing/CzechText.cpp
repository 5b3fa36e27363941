#include "browsing/CzechText.h"

#include <QCollator>
#include <QLocale>

namespace vidorka {

QCollator& czechCollator()
{
    thread_local QCollator collator = [] {
        QCollator c{QLocale(QLocale::Czech, QLocale::CzechRepublic)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

QString Odstranit_uvozovky(const QString& text)
{
    qsizetype first = 0;
    while (first < text.size() && text[first] == u'.')
        ++first;
    QString key = text.mid(first);
    key.remove(QChar(u'„'));
    key.remove(QChar(u'“'));
    return key;
}

std::optional<int> cellNumber(QStringView cell)
{
    // Read by hand: filters read several numbers per row on every keystroke.
    qsizetype i = 0;
    qsizetype end = cell.size();
    while (i < end && cell[i] <= u' ')
        ++i;
    while (end > i && cell[end - 1] <= u' ')
        --end;
    if (i == end)
        return std::nullopt;
    bool negative = false;
    if (cell[i] == u'-' || cell[i] == u'+') {
        negative = cell[i] == u'-';
        ++i;
    }
    if (i == end || end - i > 9)
        return std::nullopt;
    int value = 0;
    for (; i < end; ++i) {
        const char16_t c = cell[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return negative ? -value : value;
}

} // namespace vidorka
