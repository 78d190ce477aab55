#pragma once

#include "support/guitest.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class QDialog;

// The printed list: "导出为PDF文件" and its PDF file read back by an
// independent reader (poppler's pdftotext, pdffonts and pdfinfo) for the
// text in order, the header on every page, the page numbers, the loan marks,
// the Chinese text, the embedded font and the paper (tst_pdf.cpp); the
// cancel and the failures (tst_pdf.cpp); the print preview and printing from
// it (tst_preview.cpp); --export-pdf of the real program without a display
// (tst_command.cpp).
class PrintTest : public fixture::GuiTest
{
    Q_OBJECT

protected:
    // Four books in two categories, in the store's order: 页马言的故事 (own
    // copy, 35.80), a long title (借入 from 李四, 20), Walden
    // (已借出 to 王五, 12.50), 无价之书 (own copy, price "三十元", no number).
    void seedFixture();
    static QStringList fixtureTitles();
    static QString longTitle();
    // count books "book 0001" ...; every fifth borrowed in, every seventh
    // lent out.
    void seedNumbered(int count);

    // "导出为PDF文件" as a user takes it: choose runs in the dialog (form_print)
    // before "保存…" is clicked, the file box answers path.
    void savePdf(const QString &path, const std::function<void(QDialog *)> &choose = nullptr);

    // What poppler's tools read from a PDF file; an empty text fails the test.
    static QString pdfText(const QString &path, const QString &mode = QStringLiteral("-layout"));
    // The text of each page.
    static QStringList pdfPages(const QString &path);
    static QMap<QString, QString> pdfInfo(const QString &path);
    static QString pdfFonts(const QString &path);
    // The titles of the numbered books, in the order the text holds them.
    static QStringList numberedTitles(const QString &text);
    // The fixture's titles, in the order the text holds them.
    static QStringList fixtureTitlesIn(const QString &text);
    static QString today();
    static const QString kDefaultHeader; // the header row's pattern with the usual columns

private Q_SLOTS:
    void initTestCase();

    // tst_pdf.cpp
    void pdfShowsTheList();
    void everyPageHasTheHeaderAndItsNumber_data();
    void everyPageHasTheHeaderAndItsNumber();
    void pdfFollowsTheList_data();
    void pdfFollowsTheList();
    void chosenColumnsArePrinted();
    void textLongerThanAPageEndsOnItsPage();
    void cancelLeavesNoFile();
    void failureNamesTheFile_data();
    void failureNamesTheFile();

    // tst_preview.cpp
    void previewShowsThePagesAndPrints();
    void cancelClosesThePreview();

    // tst_command.cpp
    void commandLineWritesThePdf_data();
    void commandLineWritesThePdf();
    void commandLineRefusals_data();
    void commandLineRefusals();
};
