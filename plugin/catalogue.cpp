/*
 * Creates actions from a fixed table of factory functions, looked up by index. An action's index
 * is its place in the table, so a new one belongs at the end: inserted earlier, it would shift the
 * index of all that follow.
 */
#include "catalogue.h"

#include "excel_read/read_excel_action.h"
#include "excel_read/read_excel_old_action.h"
#include "excel_read/read_excel_sheets_action.h"
#include "excel_write/write_excel_action.h"
#include "office/write_doc_action.h"
#include "office/write_doc_table_action.h"
#include "office/write_report_action.h"
#include "parquet/read_parquet_action.h"
#include "parquet/write_parquet_action.h"
#include "stat/read_dbf_action.h"
#include "stat/read_stat_action.h"
#include "stat/write_sas_action.h"
#include "stat/write_sas_xpt_action.h"
#include "tree_read/read_json_action.h"
#include "tree_read/read_xml_action.h"
#include "tree_write/write_json_action.h"
#include "tree_write/write_xml_action.h"

namespace {

using Factory = std::unique_ptr<ActionItem> (*)();

// Gives the constructors of different actions one signature, so that their addresses fit in one
// table. Each action must accept an empty node, from which it takes its defaults, and null global
// parameters.
template <typename Action>
std::unique_ptr<ActionItem> make()
{
    return std::make_unique<Action>(XMLNode::emptyNode(), nullptr);
}

/// The host knows the actions by their positions here.
constexpr Factory factories[] = {
    make<ActionWriteReport>, // 0 writeReport

    make<ActionReadExcel>,       // 1 readExcel
    make<ActionReadExcelOld>,    // 2 readExcelOld
    make<ActionReadExcelSheets>, // 3 readExcelSheets

    make<ActionWriteExcel>, // 4 writeExcel

    make<ActionReadStat>, // 5 readStat

    make<ActionReadXML>, // 6 readXML

    make<ActionWriteXML>, // 7 writeXML

    make<ActionReadJSON>, // 8 readJSON

    make<ActionWriteJSON>, // 9 writeJSON

    make<ActionReadDBF>, // 10 ReadXBF

    make<ActionReadParquet>,  // 11 readParquet
    make<ActionWriteParquet>, // 12 writeParquet

    make<ActionWriteSAS>,    // 13 writeSAS
    make<ActionWriteSASXPT>, // 14 writeSASXPT

    make<ActionWriteDoc>,      // 15 writeDoc
    make<ActionWriteDocTable>, // 16 writeDocTable
};

} // namespace

std::unique_ptr<ActionItem> newDefaultAction(int index)
{
    // The bounds are tested before the table is read: 16 gives the last action, while -1 and 17
    // give null. std::ssize is signed, so a negative index is not turned into a large unsigned
    // number by the comparison.
    return index >= 0 && index < std::ssize(factories) && factories[index] ? factories[index]() : nullptr;
}
