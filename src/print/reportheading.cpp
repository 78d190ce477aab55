/*
 * Builds the title line of a printed list: the catalogue's name from the data file's path, a
 * phrase for the query being shown, and today's date, and writes a date in Chinese form.
 */
#include "reportheading.h"

#include "catalogue/bookquery.h"
#include "store/programfolder.h"

#include <QFileInfo>
#include <QStringList>

ReportHeading ReportHeading::of(const QString &dataFile, const BookQuery &query)
{
    return {catalogueName(dataFile), shownText(query), QDate::currentDate()};
}

QString ReportHeading::catalogueName(const QString &dataFile)
{
    const QFileInfo file(dataFile);
    // No file, a file beside the program, or one named data.qmd takes the default name 我的藏书.
    if (dataFile.isEmpty() || programfolder::isBesideProgram(dataFile) || file.fileName() == QLatin1String("data.qmd"))
        return QStringLiteral("我的藏书");
    QString name = file.fileName();
    // The extension is dropped whatever its case, but only when a name remains: "Books.QMD" gives
    // "Books", while ".qmd" stays as it is.
    if (name.endsWith(QLatin1String(".qmd"), Qt::CaseInsensitive) && name.size() > 4)
        name.chop(4);
    return name;
}

QString ReportHeading::shownText(const BookQuery &query)
{
    switch (query.kind) {
    case BookQuery::Kind::All:
        break;
    case BookQuery::Kind::InCategory:
        return QStringLiteral("分类：") + query.text;
    case BookQuery::Kind::Matching: {
        // 书名 is always searched; the other places follow the query's options, joined with "、".
        QStringList where{QStringLiteral("书名")};
        if (query.options.cate)
            where << QStringLiteral("分类");
        if (query.options.author)
            where << QStringLiteral("作者");
        if (query.options.note)
            where << QStringLiteral("简介");
        if (query.options.reader)
            where << QStringLiteral("关系人");
        return QStringLiteral("查找“%1”（%2）").arg(query.text, where.join(QStringLiteral("、")));
    }
    }
    return QStringLiteral("全部书籍");
}

QString ReportHeading::dateText(const QDate &date)
{
    // Month and day are not zero-padded: the third month's seventh day gives 3月7日.
    return QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
}
