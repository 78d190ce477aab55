/*
 * Sums the lent-out and borrowed-in lists per counterparty for the loan overview and puts one
 * counterparty into a line of words.
 */
#include "loanlist.h"

#include <QStringList>

#include <algorithm>
#include <map>

namespace loanlist {
std::vector<Counterparty> byCounterparty(const Lists &lists)
{
    // Keyed by the friend's name, so the result comes out in name order. All loans with an empty
    // name make one group.
    std::map<QString, Counterparty> found;
    for (const std::vector<Loan> *list : {&lists.lentOut, &lists.borrowedIn}) {
        for (const Loan &loan : *list) {
            Counterparty &c = found[loan.reader];
            c.reader = loan.reader;
            // The list's address picks the counter.
            ++(list == &lists.lentOut ? c.lent : c.borrowed);
            // Loans without a readable date are counted but give no days, so longestDays stays -1
            // when none has one.
            if (loan.dateKnown())
                c.longestDays = std::max(c.longestDays, loan.days);
        }
    }
    std::vector<Counterparty> out;
    out.reserve(found.size());
    for (auto &entry : found)
        out.push_back(std::move(entry.second));
    return out;
}

QString summaryLine(const Counterparty &c)
{
    QStringList parts;
    if (c.lent > 0)
        parts << QStringLiteral("借出 %1 本").arg(c.lent);
    if (c.borrowed > 0)
        parts << QStringLiteral("借入 %1 本").arg(c.borrowed);
    parts << (c.longestDays < 0 ? QStringLiteral("日期未知") : QStringLiteral("最久 %1 天").arg(c.longestDays));
    // An empty name is shown as （未填书友）.
    const QString who = c.reader.isEmpty() ? QStringLiteral("（未填书友）") : c.reader;
    return who + QStringLiteral("：") + parts.join(QStringLiteral("，"));
}

} // namespace loanlist
