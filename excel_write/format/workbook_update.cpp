/*
 * Copies a workbook package into a new one and leaves one sheet open for rows, either an added
 * sheet or an existing one that is taken over. open() first settles the changes in memory: the
 * choice of the sheet, relationships, content types and styles. Then it writes those parts, copies
 * the remaining entries and starts the sheet's entry last. Parts that are replaced or dropped are
 * held back in source_, so that copyRest passes them over. The workbook part is held back too but
 * not written here: its text and entry travel on in the returned OpenSheet. As open() moves sheet_
 * out, it can run once per object.
 */
#include "excel_write/format/workbook_update.h"

#include "common/zip/package_parts.h"
#include "excel_write/format/cell_reference.h"
#include "excel_write/format/content_types.h"
#include "excel_write/format/new_package.h"
#include "excel_write/format/sheet_name.h"
#include "excel_write/format/sheet_splitter.h"
#include "excel_write/format/sheet_tail.h"

namespace xlsx_write {

namespace {

constexpr std::string_view sheetTargetStart = "worksheets/sheet";

/// The part that the package names as its main one, or else the usual one.
std::string findWorkbookPart(ZipReader& source)
{
    const std::string main = findMainPart(source, WorkbookPart::usualName);
    return main.empty() ? std::string(WorkbookPart::usualName) : main;
}

// Only links and dates use the formats in CellStyles. Without them an existing styles part can be
// written back with its text unchanged.
bool needsStyles(const WriteOptions& options)
{
    return options.cells.urlTag || std::any_of(options.columns.begin(), options.columns.end(),
                                               [](const Column& column) { return column.kind == ColumnKind::Date; });
}

class WorkbookUpdate {
public:
    WorkbookUpdate(ZipReader& source, ZipWriter& output, const WriteOptions& options, const NoticeHandler& notify);

    OpenSheet open();

private:
    std::optional<std::size_t> findSheet() const;
    std::string unusedSheetTarget() const;
    void addSheetRelations();
    void takeOverSheet(std::size_t position);
    void dropCalculationChain();
    void holdBackSheetRelationships();
    std::string prepareStyles();
    void writePart(std::string_view part, std::string_view xml);
    void startSheet();

    SourcePackage source_;
    ZipWriter& output_;
    const WriteOptions& options_;
    const NoticeHandler& notify_;

    std::string workbookPart_;
    OpenSheet sheet_;
    Relationships relationships_;
    ContentTypes contentTypes_;
    std::string sheetPart_;
    std::string stylesPart_;
    bool keepsOldContent_ = false;
};

// Members are initialised in the order of their declarations, so source_ and workbookPart_ have to
// stay declared ahead of sheet_ and relationships_, which are read with their help.
WorkbookUpdate::WorkbookUpdate(ZipReader& source, ZipWriter& output, const WriteOptions& options,
                               const NoticeHandler& notify)
    : source_(source), output_(output), options_(options), notify_(notify),
      workbookPart_(findWorkbookPart(source)), sheet_{.workbook =
                                                          WorkbookPart(source_.read(workbookPart_), workbookPart_),
                                                      .workbookEntry = source_.holdBack(workbookPart_)},
      relationships_(source_.read(relationshipsPartName(workbookPart_)), workbookPart_),
      contentTypes_(source_.read(ContentTypes::partName))
{
}

OpenSheet WorkbookUpdate::open()
{
    // Both branches set sheetPart_ and sheet_.position, on which the steps below depend.
    if (const std::optional<std::size_t> position = findSheet())
        takeOverSheet(*position);
    else
        addSheetRelations();
    // The sheet is split as text while the new package is written; damage found only then would leave half of it.
    if (keepsOldContent_)
        source_.requireWellFormed(sheetPart_);
    if (options_.cells.urlTag)
        holdBackSheetRelationships();
    if (options_.recompute)
        sheet_.workbook.requestFullCalculation();
    // This may still add to the relationships and content types, so it has to come before those
    // two are written.
    const std::string styles = prepareStyles();

    writePart(ContentTypes::partName, contentTypes_.xml());
    writePart(relationshipsPartName(workbookPart_), relationships_.xml());
    writePart(stylesPart_, styles);
    startSheet();
    return std::move(sheet_);
}

/// Nothing when a sheet is to be added.
std::optional<std::size_t> WorkbookUpdate::findSheet() const
{
    const SheetOptions& wanted = options_.sheet;
    const std::vector<SheetEntry>& sheets = sheet_.workbook.sheets();
    for (std::size_t position = 0; position < sheets.size(); ++position) {
        if ((wanted.choice == SheetChoice::ByNumber && sheets[position].sheetId == wanted.sheetId) ||
            (wanted.choice == SheetChoice::ByName && sheets[position].name == wanted.name))
            return position;
    }
    // A sheet that was asked for but not found becomes a new one when addIfMissing is set.
    // Otherwise the error carries what the workbook does offer: its highest sheet id or its sheet
    // names.
    if (wanted.choice == SheetChoice::Add || wanted.addIfMissing)
        return std::nullopt;
    if (wanted.choice == SheetChoice::ByNumber)
        throw Error{
            ErrorCode::SheetNumberNotFound, QString::number(wanted.sheetId), {}, sheet_.workbook.highestSheetId()};
    throw Error{ErrorCode::SheetNameNotFound, wanted.name, sheet_.workbook.sheetNames()};
}

std::string WorkbookUpdate::unusedSheetTarget() const
{
    const std::string folder = partFolderOf(workbookPart_);
    const std::string start = concat(folder, sheetTargetStart);
    // The number is raised before its first use, so the lowest result is sheet2.xml; with
    // sheet1.xml and sheet7.xml related, it is sheet8.xml. The loop goes on past names that the
    // package holds without a relationship from the workbook, and past leftover relationship
    // parts, which would otherwise attach themselves to the new sheet. The result is relative to
    // the workbook's folder, as a relationship target needs it.
    std::int64_t number = 1;
    for (const Relationship& relationship : relationships_.all()) {
        if (relationship.part.starts_with(start))
            number = std::max<std::int64_t>(number, leadingNumber(relationship.part.substr(start.size())));
    }
    std::string target;
    do
        target = concat(sheetTargetStart, std::to_string(++number), ".xml");
    while (source_.contains(folder + target) || source_.contains(relationshipsPartName(folder + target)));
    return target;
}

void WorkbookUpdate::addSheetRelations()
{
    WorkbookPart& workbook = sheet_.workbook;
    const std::string target = unusedSheetTarget();
    const std::string id = relationships_.takeUnusedId();
    sheetPart_ = partFolderOf(workbookPart_) + target;
    relationships_.add(id, workbook.dialect(), "worksheet", target);
    contentTypes_.declare(sheetPart_, "worksheet");
    // Taken before the list grows, the size is the place that the new sheet is about to get.
    sheet_.position = workbook.sheets().size();
    workbook.updateSheetList(newSheetName(options_.sheet.name, workbook.sheetNames(), notify_), id);
}

void WorkbookUpdate::takeOverSheet(std::size_t position)
{
    const SheetEntry& entry = sheet_.workbook.sheets()[position];
    const Relationship* relationship = relationships_.withId(entry.relationshipId);
    if (!relationship)
        throwUnusable(relationshipsPartName(workbookPart_));
    if (relationship->kind != "worksheet")
        throw Error{ErrorCode::NotAWorksheet, entry.name};
    sheet_.position = position;
    sheetPart_ = relationship->part;
    // A start row of 1 replaces the whole sheet, so its old part is not read. With 5 the rows
    // above stay, and a value below 1 appends; both need the old text, provided the package has
    // it.
    keepsOldContent_ = options_.sheet.startRow != 1 && source_.contains(sheetPart_);
    dropCalculationChain();
}

/// The chain may name formulas that are about to go. Excel builds a new one.
void WorkbookUpdate::dropCalculationChain()
{
    if (const Relationship* chain = relationships_.ofKind("calcChain")) {
        // The returned entry is ignored on purpose: held back and never written, the part is
        // absent from the copy. Its content type and relationship must go with it, or they would
        // point at nothing.
        source_.holdBack(chain->part);
        contentTypes_.remove(chain->part);
        relationships_.remove(chain->id);
    }
}

void WorkbookUpdate::holdBackSheetRelationships()
{
    const std::string part = relationshipsPartName(sheetPart_);
    // Old relationships matter as long as old content refers to them. They are handed on in
    // sheet_, to be written with the new links once the rows are done. For a new or wholly
    // replaced sheet they are dropped, and a part is written later only if there are links.
    if (keepsOldContent_ && source_.contains(part))
        sheet_.keptRelationships.emplace(source_.read(part), sheetPart_);
    else
        contentTypes_.remove(part);
    contentTypes_.declareAllRelationships();
    sheet_.relationshipsEntry = source_.holdBack(part);
}

/// Sets stylesPart_ and answers its new text.
std::string WorkbookUpdate::prepareStyles()
{
    constexpr std::string_view usualTarget = "styles.xml";
    const Relationship* relationship = relationships_.ofKind("styles");
    stylesPart_ = relationship ? relationship->part : concat(partFolderOf(workbookPart_), usualTarget);
    const bool exists = source_.contains(stylesPart_);
    if (!relationship)
        relationships_.add(relationships_.takeUnusedId(), sheet_.workbook.dialect(), "styles", usualTarget);
    // A part that was there but not related to the workbook needs declaring as much as one that is
    // about to be created.
    if (!relationship || !exists)
        contentTypes_.declare(stylesPart_, "styles");

    // Three cases: a new part, whose format numbers are the defaults of CellStyles; an existing
    // part left as it is, since no cell will use those formats; and a merged part, whose numbers
    // replace the defaults in sheet_.styles.
    if (!exists)
        return newStyles(sheet_.workbook.dialect(), options_.dateFormatExcel);
    if (!needsStyles(options_))
        return source_.read(stylesPart_);
    MergedStyles merged = mergeStyles(source_.read(stylesPart_), options_.dateFormatExcel, notify_);
    sheet_.styles = merged.styles;
    return std::move(merged.xml);
}

void WorkbookUpdate::writePart(std::string_view part, std::string_view xml)
{
    // Holding the part back yields the entry's name and attributes and also keeps copyRest from
    // adding the old version as a second entry of that name.
    const StoredName entry = source_.holdBack(part);
    requireWritten(output_.addEntry(entry.name, xml, entry.attributes));
}

/// The sheet comes after the copied entries, because it stays open for the rows.
void WorkbookUpdate::startSheet()
{
    // The old sheet must be held back before the rest is copied, or it would end up in the package
    // beside the new one. Its text can still be read from source_ afterwards, which the splitter
    // relies on.
    const StoredName entry = source_.holdBack(sheetPart_);
    source_.copyRest(output_, notify_);
    requireWritten(output_.openLargeEntry(entry.name, entry.attributes));

    const Dialect& dialect = sheet_.workbook.dialect();
    if (keepsOldContent_) {
        sheet_.frame = SheetSplitter(source_, sheetPart_, output_, dialect).split(options_.sheet.startRow);
        // The tables can be judged only after the split, which supplies the tail that lists them
        // and the first row to be written.
        removeOverwrittenTables(sheet_.frame, source_, sheetPart_, options_, notify_);
    } else {
        sheet_.frame = startEmptySheet(output_, dialect);
    }
}

} // namespace

OpenSheet openExisting(ZipReader& source, ZipWriter& output, const WriteOptions& options, const NoticeHandler& notify)
{
    return WorkbookUpdate(source, output, options, notify).open();
}

} // namespace xlsx_write
