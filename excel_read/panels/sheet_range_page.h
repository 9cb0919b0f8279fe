#pragma once

#include "ui_sheet_range_page.h"

/// The first tab of the panels of readExcel and readExcelOld: the file, the sheet and the range.
class SheetRangePage final : public QWidget, public Ui::SheetRangePage {
public:
    SheetRangePage() { setupUi(this); }
};
