/*
 * Turns the loan history into chart figures. perYear counts loans by the year they began in a
 * std::map, which keeps the years sorted. It then gives one bar per year from the first year to
 * the last, and folds the oldest years into one leading bar when there are more years than bars.
 * borrowers counts lent-out loans per book friend and keeps the most frequent friends.
 */
#include "loanfigures.h"

#include "store/codes.h"

#include <algorithm>
#include <map>

namespace loanfigures {

std::vector<YearBar> perYear(const std::vector<loanhistory::Entry> &loans, int bars)
{
    std::map<int, YearBar> years;
    for (const loanhistory::Entry &loan : loans) {
        const int year = loan.year();
        // A year of 0 marks a loan whose start cannot be read, so it opens no bar.
        if (year == 0)
            continue;
        YearBar &bar = years[year];
        // Any kind other than kLentOut counts as borrowed.
        ++(loan.kind == codes::kLentOut ? bar.lent : bar.borrowed);
    }
    std::vector<YearBar> out;
    if (years.empty())
        return out;
    const int first = years.begin()->first;
    const int last = years.rbegin()->first;
    // The last years one bar each; those before them in one.
    const int ownBars = std::max(1, bars - 1);
    // With bars = 5 and loans from 2010 to 2025 (16 years), ownBars is 4 and firstOwn is 2022. The
    // years 2010 to 2021 go into the 更早 bar, and 2022 to 2025 get one bar each, five bars in all.
    // With 5 years or fewer, firstOwn is the first year and no bar is gathered.
    const int firstOwn = last - first + 1 > bars ? last - ownBars + 1 : first;
    if (firstOwn > first) {
        YearBar earlier;
        earlier.label = QStringLiteral("更早");
        earlier.span = QStringLiteral("%1年以前").arg(firstOwn);
        for (auto it = years.begin(); it != years.end() && it->first < firstOwn; ++it) {
            earlier.lent += it->second.lent;
            earlier.borrowed += it->second.borrowed;
        }
        out.push_back(earlier);
    }
    // Years in between that have no loans still get an empty bar, so the axis has no gaps.
    for (int year = firstOwn; year <= last; ++year) {
        YearBar bar;
        if (const auto it = years.find(year); it != years.end())
            bar = it->second;
        bar.label = QString::number(year);
        bar.span = bar.label + QStringLiteral("年");
        out.push_back(bar);
    }
    return out;
}

std::vector<figures::Part> borrowers(const std::vector<loanhistory::Entry> &loans, int shown)
{
    std::map<QString, qint64> counted;
    for (const loanhistory::Entry &loan : loans)
        if (loan.kind == codes::kLentOut)
            ++counted[loan.reader.isEmpty() ? QStringLiteral("（未填书友）") : loan.reader];
    std::vector<figures::Part> out;
    for (const auto &[reader, times] : counted)
        out.push_back({reader, times});
    // stable_sort keeps the map's name order among friends with equal counts.
    std::stable_sort(out.begin(), out.end(),
                     [](const figures::Part &a, const figures::Part &b) { return a.books > b.books; });
    if (int(out.size()) > shown)
        out.resize(size_t(shown));
    return out;
}

} // namespace loanfigures
