#pragma once

#include "csfd/HttpConnection.h"

#include <QString>
#include <QStringView>
#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace vidorka::csfd {

struct RetryEnvironment;

inline constexpr int SlotCount = 4;

// One search result as a slot of the add table shows it. A slot with an empty title is empty.
struct SearchResult
{
    QString title;
    QString otherName; // the original name the result shows, else empty
    QString info;      // the text in parentheses after the title, normally the year
    QString address;   // CsfdBase + "/film/" + the film path

    bool isEmpty() const { return title.isEmpty(); }
    bool operator==(const SearchResult&) const = default;
};

// One item of the add dialog's table. The dialog shows title and shown; the rest is its working state.
struct AddRow
{
    QString title; // the item's derived search title
    QString shown; // the shown match: the chosen result's name and " (info)"
    std::array<SearchResult, SlotCount> results;
    int chosen = 0;       // the chosen slot, 0..3
    QString fileEntry;    // "path (size)"; empty for a typed title
    QString rest;         // unread rest of the result page, for "Další výsledky"
    bool waiting = false; // still waits for its search
    bool marked = false;  // marked by the user
    QString query;        // the cleaned search title that was sent

    const SearchResult& chosenResult() const
    {
        return results[std::size_t(std::clamp(chosen, 0, SlotCount - 1))];
    }
    bool operator==(const AddRow&) const = default;
};

// The text sent for a cleaned title (folded, "+" for blanks) and the search address.
struct SearchQuery
{
    QString query;
    QString address;
};
SearchQuery buildSearchQuery(const QString& cleanedTitle, const QString& csfdBase);

// Fills the row's four results from a search result page and keeps the unread rest; also preselects
// a slot by year. Returns false, leaving the row unchanged, when p is not a result page.
bool parseSearchPage(QStringView p, AddRow& row, const QString& csfdBase);
bool parseSearchPage(QByteArrayView p, AddRow& row, const QString& csfdBase);

// Dalsi_vysledky ("more results"): the next four results from the row's kept rest, without a
// request. Returns whether further results remain (false: the button is to be disabled).
bool Dalsi_vysledky(AddRow& row, const QString& csfdBase);

// One search of text for a row: cleans it (cleanTitle is the title cleaning of the adding
// subsystem), stores the cleaned text as the row's query, fetches the page with the download retry and
// parses it. Returns false when the download was given up (the results stay as they were).
bool searchRow(AddRow& row, const QString& text, const std::function<QString(const QString&)>& cleanTitle,
               ConnectionHandle& connection, RetryEnvironment& env, const QString& csfdBase);

// Equal titles of the batch search: starting at the row after lastSearched (0-based), every row
// whose title equals the row above receives a copy of its shown match, results and rest, stops waiting
// and loses its mark, and resolved(row) is called. Returns the number of rows served so.
int copyEqualTitles(std::vector<AddRow>& table, int lastSearched, const std::function<void(int)>& resolved);

} // namespace vidorka::csfd
