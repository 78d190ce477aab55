// "打印": the pages in the print preview, and printing from it.
#include "tst_print.h"

#include "components/messages.h"
#include "main/form_main.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QtTest>

// Opens the print dialog, presses OK, and prints to a PDF file from the preview that opens. The
// file must have as many pages as the preview, and every page must carry the header and its page
// number, with all 150 books in order.
void PrintTest::previewShowsThePagesAndPrints()
{
    seedNumbered(150);
    start();
    const QString path = folder->path() + QStringLiteral("printed.pdf");
    int previewed = 0;
    bool shown = false;
    fixture::runDialog(form_main->action("mfprint"), [&](QDialog *dialog) {
        QCOMPARE(dialog->objectName(), QStringLiteral("form_print"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("打印"));
        // Registered before OK is clicked, because the preview opens modally from that click.
        fixture::onNextModal([&](QDialog *window) {
            shown = window->objectName() == QLatin1String("preview_print");
            auto *preview = qobject_cast<QPrintPreviewDialog *>(window);
            QVERIFY(preview);
            auto *pages = preview->findChild<QPrintPreviewWidget *>();
            QVERIFY(pages);
            previewed = pages->pageCount();
            // Printed as the preview's print button prints, onto a printer
            // that writes a file.
            preview->printer()->setOutputFormat(QPrinter::PdfFormat);
            preview->printer()->setOutputFileName(path);
            // Prints every page through the preview widget to the printer just redirected to a
            // file. Rejecting the preview afterwards lets the print dialog's run return.
            pages->print();
            preview->reject();
        });
        QTest::mouseClick(fixture::child<QPushButton>(dialog, "button_ok"), Qt::LeftButton);
    });
    QVERIFY(shown);
    QVERIFY(msg::takeShown().isEmpty());
    QVERIFY2(previewed >= 3, qPrintable(QString::number(previewed)));

    const QStringList pages = pdfPages(path);
    // The file has exactly the page count that the preview reported.
    QCOMPARE(pages.size(), previewed);
    QStringList titles;
    for (int p = 0; p < pages.size(); ++p) {
        QVERIFY2(QRegularExpression(kDefaultHeader, QRegularExpression::MultilineOption).match(pages[p]).hasMatch(),
                 qPrintable(pages[p]));
        QVERIFY(pages[p].contains(QStringLiteral("第 %1 页，共 %2 页").arg(p + 1).arg(previewed)));
        titles += numberedTitles(pages[p]);
    }
    QCOMPARE(titles.size(), 150);
    QCOMPARE(titles.first(), QStringLiteral("book 0001"));
    QCOMPARE(titles.last(), QStringLiteral("book 0150"));
}

// 3000 rows make the preview draw its pages under a progress window. After cancelling, no modal
// window may remain, and no window named preview_print may be visible.
void PrintTest::cancelClosesThePreview()
{
    seedNumbered(3000);
    start();
    bool cancelled = false;
    fixture::runDialog(form_main->action("mfprint"), [&](QDialog *dialog) {
        // The pages of a large list are drawn for the preview under a
        // progress window; "取消" there closes the preview.
        fixture::onNextModal([&](QDialog *progress) {
            cancelled = progress->inherits("QProgressDialog");
            QTest::mouseClick(progress->findChild<QAbstractButton *>(), Qt::LeftButton);
        });
        QTest::mouseClick(fixture::child<QPushButton>(dialog, "button_ok"), Qt::LeftButton);
    });
    QVERIFY(cancelled);
    QVERIFY(msg::takeShown().isEmpty());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    for (QWidget *window : QApplication::topLevelWidgets())
        QVERIFY2(!window->isVisible() || window->objectName() != QLatin1String("preview_print"),
                 "the preview is still shown");
}
