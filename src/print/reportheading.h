#pragma once

#include <QDate>
#include <QString>

struct BookQuery;

// The title line of a printed list: the catalogue's name, what the list
// shows, and the day it was printed.
struct ReportHeading
{
    QString name;  // "我的藏书", or the catalogue's own name
    QString shown; // "全部书籍", "分类：小说", "查找“灯塔”（书名、作者）"
    QDate date;

    // The heading of a list of the catalogue in dataFile, printed today.
    static ReportHeading of(const QString &dataFile, const BookQuery &query);

    // The catalogue's name as the main window's caption gives it: "我的藏书"
    // for the catalogue the program keeps for its user (beside the program,
    // or "data.qmd" in the user's data folder); for any other file its name
    // without ".qmd" ("藏书2023.qmd" is 藏书2023).
    static QString catalogueName(const QString &dataFile);
    // What a list of the query shows, in words.
    static QString shownText(const BookQuery &query);
    // "2024年5月3日".
    static QString dateText(const QDate &date);
};
