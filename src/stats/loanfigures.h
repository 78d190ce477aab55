#pragma once

#include "catalogue/figures.h"
#include "catalogue/loanhistory.h"

#include <QString>

#include <vector>

// The loan history's figures for the chart window: loans begun per year,
// and the book friends who borrow most.
namespace loanfigures {

struct YearBar
{
    QString label; // "2025", or "更早" for the years gathered before the last ones
    QString span;  // the same in words: "2025年", "2016年以前"
    int lent = 0;
    int borrowed = 0;
};

// Loans per year they began, from the first year with a loan to the last,
// years without loans included; with more than `bars` years, the earliest
// are gathered into the first bar. Loans without a readable start are left
// out. None when there is no loan with a date.
std::vector<YearBar> perYear(const std::vector<loanhistory::Entry> &loans, int bars);

// How often each book friend borrowed from the user (loans lent out), most
// first (equal ones by name); the first `shown` of them. Loans without a
// friend are counted under "（未填书友）".
std::vector<figures::Part> borrowers(const std::vector<loanhistory::Entry> &loans, int shown);

} // namespace loanfigures
