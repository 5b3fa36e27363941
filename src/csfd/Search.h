#pragma once

#include "csfd/HttpConnection.h"

#include <QString>
#include <QStringView>
#include <array>
#include <functional>
#include <vector>

namespace vidorka::csfd {

struct RetryEnvironment;

// Columns of a row of the add dialog's table that the search reads and writes.
namespace AddCol {
enum : int
{
    Title = 0,     // search title derived from the file or folder name
    Shown = 1,     // the shown match
    FirstSlot = 2, // slot k: title 4k+2, other name 4k+3, info 4k+4, address 4k+5
    Chosen = 18,   // number of the chosen slot
    FileEntry = 19,
    Rest = 20,    // unread rest of the result page, for "Další výsledky"
    Waiting = 21, // "1" while the row waits for its search
    Marked = 22,
    Query = 23, // the cleaned search title that was sent
};
}
inline constexpr int AddColumnCount = 24;
inline constexpr int SlotCount = 4;

using AddRow = std::array<QString, AddColumnCount>;

inline int slotTitleCol(int k)
{
    return 4 * k + 2;
}
inline int slotOtherNameCol(int k)
{
    return 4 * k + 3;
}
inline int slotInfoCol(int k)
{
    return 4 * k + 4;
}
inline int slotAddressCol(int k)
{
    return 4 * k + 5;
}

// The text sent for a cleaned title (folded, "+" for blanks) and the search address.
struct SearchQuery
{
    QString query;
    QString address;
};
SearchQuery buildSearchQuery(const QString& cleanedTitle, const QString& csfdBase);

// Fills the row's four slots from a search result page and keeps the unread rest; also preselects
// a slot by year. Returns false, leaving the row unchanged, when p is not a result page.
bool parseSearchPage(QStringView p, AddRow& row, const QString& csfdBase);

// "Další výsledky": the next four results from the row's kept rest, without a request. Returns
// whether further results remain (false: the button is to be disabled).
bool Dalsi_vysledky(AddRow& row, const QString& csfdBase);

// One search of text for a row: cleans it (cleanTitle is the title cleaning of the adding
// subsystem), stores the cleaned text in column 23, fetches the page with the download retry and
// parses it. Returns false when the download was given up (the slots stay as they were).
bool searchRow(AddRow& row, const QString& text, const std::function<QString(const QString&)>& cleanTitle,
               ConnectionHandle& connection, RetryEnvironment& env, const QString& csfdBase);

// Equal titles of the batch search: starting at the row after lastSearched (0-based), every row
// whose column 0 equals the row above receives a copy of columns 1-17 and 20, its columns 21 and 22
// become "0" and resolved(row) is called. Returns the number of rows served so.
int copyEqualTitles(std::vector<AddRow>& table, int lastSearched, const std::function<void(int)>& resolved);

} // namespace vidorka::csfd
