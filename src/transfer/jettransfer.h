#pragma once

class Catalogue;
class QWidget;

// "从旧版数据文件导入书籍…": the books of the old program's data file (a
// Jet 4.0 database) added to the catalogue in use, as a CSV file's are.
namespace jettransfer {

// Asks for the old file, reads it, shows the import window (its books as
// they will be stored, those the catalogue holds already, the values that
// do not come across as they were), and on "导入" adds the books with new
// numbers and the names of its lists, in one transaction (a progress window
// for many books, whose "取消" writes nothing), then shows the summary. The
// catalogue keeps its own password. A file that cannot be read, is no old
// data file or lacks its tables is refused with a message naming it before
// the window.
void importBooks(QWidget *parent, Catalogue &catalogue);

} // namespace jettransfer
