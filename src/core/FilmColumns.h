#pragma once

#include <QStringView>
#include <array>

namespace vidorka {

// Column numbers of a film row; every subsystem addresses film data through them.
namespace Col {
enum : int
{
    Title = 0,
    OriginalTitle = 1,
    Genres = 2,
    Director = 3,
    Country = 4,
    Year = 5,
    Length = 6,
    CsfdRating = 7,
    ImdbRating = 8,
    UserRating = 9,
    Watched = 10,
    AddedDate = 11,
    Custom1 = 12,
    Custom2 = 13,
    Custom3 = 14,
    Actors = 15,
    MinLength = 16,
    MaxLength = 17,
    Content = 18,
    Files = 19,
    Poster = 20,
    Url = 21,
    Note = 22,
    Hd = 23,
    Serial = 24,
    Changed = 25,
};
}

inline constexpr int ColumnCount = 26;

// Field names of the columns, as used in JSON and on the wire.
// clang-format off
inline constexpr std::array<QStringView, ColumnCount> FieldNames = {
    u"title",   u"originalTitle", u"genres",   u"director",  u"country", u"year",      u"length",
    u"csfdRating", u"imdbRating", u"userRating", u"watched", u"addedDate", u"custom1", u"custom2",
    u"custom3", u"actors",        u"minLength", u"maxLength", u"content", u"files",    u"poster",
    u"url",     u"note",          u"hd",       u"serial",    u"changed",
};
// clang-format on

} // namespace vidorka
