/*
 * Checks the genre and country pickers and Vycistit. It covers the fixed genre list and its
 * arrow-key movement, how the country list is rebuilt from the films' country cells while ticks
 * are kept, and when Vycistit clears the filters and unticks both pickers.
 */
#include "browsing/Pickers.h"

#include "support/FilmBuilder.h"

#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

TEST(GenrePicker, NamesOrderModesAndKeys)
{
    GenrePicker picker;
    // 39 genres in three lists of 13: indexes 0 to 12, 13 to 25 and 26 to 38.
    ASSERT_EQ(picker.names().size(), 39);
    EXPECT_EQ(picker.names()[0], u"Akční"_s);
    EXPECT_EQ(picker.names()[13], u"Katastrofický"_s);
    EXPECT_EQ(picker.names()[38], u"Životopisný"_s);

    picker.toggle(16); // Krimi
    picker.toggle(4);  // Drama
    picker.onlySelected = true;
    picker.allSelected = true;
    // While onlySelected is set, the allSelected option is disabled.
    EXPECT_FALSE(picker.allSelectedEnabled());
    const NameSelection selection = picker.selection();
    EXPECT_EQ(selection.names, (QStringList{u"Drama"_s, u"Krimi"_s})); // list order, not ticking order
    EXPECT_TRUE(selection.onlySelected);
    EXPECT_TRUE(selection.allSelected); // kept while disabled
    EXPECT_EQ(selection.boxText(), u"Drama, Krimi"_s);
    picker.tickAll(true);
    EXPECT_EQ(picker.selection().names.size(), 39);
    picker.tickAll(false);
    EXPECT_TRUE(picker.selection().names.isEmpty());

    using Key = GenrePicker::Key;
    // Up and Down run through all 39 names across list ends, stopping at 0 and 38; Right and Left
    // step 13 to the same row of the neighbouring list and stay put where there is none, as 29 in
    // the last list.
    EXPECT_EQ(GenrePicker::move(12, Key::Down), 13); // last of list 1 -> Katastrofický
    EXPECT_EQ(GenrePicker::move(26, Key::Up), 25);   // first of list 3 -> Publicistický
    EXPECT_EQ(picker.names()[25], u"Publicistický"_s);
    EXPECT_EQ(GenrePicker::move(3, Key::Right), 16);
    EXPECT_EQ(GenrePicker::move(29, Key::Right), 29);
    EXPECT_EQ(GenrePicker::move(16, Key::Left), 3);
    EXPECT_EQ(GenrePicker::move(0, Key::Up), 0);
    EXPECT_EQ(GenrePicker::move(38, Key::Down), 38);
}

TEST(CountryPicker, RebuildKeepsTicksOnlyForNamesStillPresent)
{
    std::vector<FilmRecord> films = {
        test::film({{Col::Country, u"USA, Česko"_s}}), test::film({{Col::Country, u"USA"_s}}),
        test::film({{Col::Country, u""_s}}), test::film({{Col::Country, u"Chile, Dánsko"_s}}),
        test::film({{Col::Country, u"Hongkong"_s}})};
    CountryPicker picker;
    picker.rebuild(films);
    // Names come from every cell split at comma and blank, an empty cell gives none, each name
    // appears once, and the order is Czech, where Ch follows H.
    EXPECT_EQ(picker.names(), (QStringList{u"Česko"_s, u"Dánsko"_s, u"Hongkong"_s, u"Chile"_s, u"USA"_s}));
    picker.setTicked(0, true);
    picker.setTicked(3, true);
    films.pop_back();
    films[0][Col::Country] = u"USA"_s;
    // After this rebuild Česko and Hongkong have no film left; Chile keeps its tick though its
    // index moves from 3 to 1, and Česko's tick is gone with its name.
    picker.rebuild(films);
    EXPECT_EQ(picker.names(), (QStringList{u"Dánsko"_s, u"Chile"_s, u"USA"_s}));
    EXPECT_EQ(picker.selection().names, QStringList{u"Chile"_s});
}

TEST(Vycistit, ResetsFiltersAndPickersOnlyWhenFiltersAreNotKept)
{
    GenrePicker genres;
    CountryPicker countries;
    countries.rebuild({test::film({{Col::Country, u"USA"_s}})});
    genres.setTicked(4, true);
    countries.setTicked(0, true);
    FilterState filters;
    filters.currentYear = 2025;
    filters.genres = genres.selection();
    filters.title = u"noc"_s;

    // With filters kept, Vycistit returns false and touches neither the filters nor the ticks.
    EXPECT_FALSE(Vycistit(filters, genres, countries, true));
    EXPECT_EQ(filters.title, u"noc"_s);
    EXPECT_TRUE(genres.isTicked(4));

    EXPECT_TRUE(Vycistit(filters, genres, countries, false));
    EXPECT_TRUE(filters.title.isEmpty());
    EXPECT_TRUE(filters.genres.names.isEmpty());
    // Clearing sets the upper year bound to currentYear.
    EXPECT_EQ(filters.yearTo, 2025);
    EXPECT_FALSE(genres.isTicked(4));
    EXPECT_FALSE(countries.isTicked(0));
}

} // namespace
