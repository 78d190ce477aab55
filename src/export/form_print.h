#pragma once

#include "components/formdialog.h"
#include "print/printlayout.h"

#include <memory>

namespace Ui {
class PrintSetupDialog;
}

// The small dialog before "打印" and "导出为PDF文件": which columns of the
// list are printed (a list of the report's columns to tick, in the order
// they are printed; "默认栏目" ticks the usual ones again) and the paper's
// orientation. "预览…" or "保存…" closes it accepted; it cannot be
// accepted with no column ticked. Made for each use; its object name is
// form_print.
class PrintSetupDialog : public FormDialog
{
    Q_OBJECT

public:
    enum class Purpose { Print, Pdf };

    // Shows settings; books is how many books the list holds.
    PrintSetupDialog(Purpose purpose, const ReportSettings &settings, int books, QWidget *parent = nullptr);
    ~PrintSetupDialog() override;

    // The settings as the dialog stands.
    ReportSettings settings() const;

private:
    void showSettings(const ReportSettings &settings);
    void showDefaults();
    void enableOk();

    std::unique_ptr<Ui::PrintSetupDialog> ui;
};
