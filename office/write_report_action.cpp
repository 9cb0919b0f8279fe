/*
 * Fills the tagged charts of an Office template with column values and saves the result as a new
 * document. startRun scans the template, gives the found tags the pins and columns of the
 * configured ones, and checks them. nextRow then drains the input pins one after another, while
 * takeRow collects the values in the tags. After the last pin, writeReport copies the template and
 * rewrites the parts that hold tags. All steps share tags: it holds the settings between runs, and
 * also the places and values during one.
 */
#include "office/write_report_action.h"

#include "common/actions/parameter_exchange.h"
#include "common/output/output_file.h"
#include "common/text/utf.h"
#include "common/zip/package_xml.h"
#include "common/zip/zip_reader.h"
#include "office/document_output.h"
#include "office/format/document_parts.h"
#include "office/format/template_copy.h"

#include <varnoque/main_ui.h>

#include <QCoreApplication>

#include <map>
#include <set>

using namespace office;

namespace {

const ActionInfo actionInfo{
    .typeName = "writeReport",
    .description = "Create a chart into any MS-Office document",
    .icon = ":/WriteReport/writeReport.svg",
    .helpPage = "5_27_10_ms_office_charts_report",
    .keywords = {"out", "write", "chart", ".doc", ".docx", ".xls", ".xlsx", ".ppt", ".pptx", "office", "save", "output",
                 "export", "file"},
    .role = ActionRole::Writer,
    .group = ActionGroup::Output,
};

const CopyMessages copyMessages{.writer = OfficeWriter::Report, .outputKind = "Report", .lead = "\n"};

/// The text "ok" as a string cell.
constexpr Byte okCell[] = {0x83, 'o', 0, 'k', 0};

/// The axes that a chart type saves, in their order: x, y, then z or the two error values.
std::vector<int> savedAxes(int type)
{
    // Axis 0 is in the list whatever the type. A type that also has axes 1 and 3 gives 0, 1, 3.
    std::vector<int> axes{0};
    for (int axis = 1; axis < axisCount; ++axis) {
        if (chartTypeTable[static_cast<std::size_t>(type)].has(axis))
            axes.push_back(axis);
    }
    return axes;
}

ChartTag tagFromXML(const XMLNode& node)
{
    ChartTag tag;
    tag.type = xmltoi(node.getAttribute("type"), 0);
    // A type that no chart has would index nothing.
    if (tag.type < 0 || tag.type >= chartTypeCount)
        tag.type = 0;
    tag.name = xmltoa(node.getAttribute("name"));
    const std::vector<XMLNode>& children = node.children();
    const std::vector<int> axes = savedAxes(tag.type);
    // Children are matched to axes by position, as the XML does not name the axis. With the axes
    // 0, 1, 3, the third child fills pinIdx[3] and column[3]. The type must therefore be settled
    // before this loop.
    for (std::size_t i = 0; i < axes.size(); ++i) {
        const auto axis = static_cast<std::size_t>(axes[i]);
        // With fewer children than axes, the remaining axes read an empty node instead of running
        // past the end of the list.
        const XMLNode child = i < children.size() ? children[i] : XMLNode::emptyNode();
        tag.pinIdx[axis] = xmltoi(child.getAttribute("pinIdx"), 0);
        tag.column[axis] = child.getText();
    }
    return tag;
}

// Writes the axes in the order in which tagFromXML reads them back. Both take it from savedAxes,
// so a change to that order would bind the columns of saved graphs to other axes.
void saveTag(QTextStream& stream, const ChartTag& tag)
{
    stream << "  <Chart type='" << tag.type << "' name='" << ToXMLStringTool::toXML(tag.name) << "'>\n";
    for (const int axis : savedAxes(tag.type)) {
        const auto index = static_cast<std::size_t>(axis);
        stream << "    <axis pinIdx='" << tag.pinIdx[index] << "'>" << ToXMLStringTool::toXML(tag.column[index])
               << "</axis>\n";
    }
    stream << "  </Chart>\n";
}

/// Whether the part still holds the tag and its axes where the scan found them.
bool stillInPlace(std::string_view part, const ChartTag& tag)
{
    // The length test comes first, because substr throws when its start lies past the end of the
    // text.
    if (tag.tagOffset + tag.tagLength > part.size() || part.substr(tag.tagOffset, 2) != "[[")
        return false;
    const ChartType& type = chartTypeTable[static_cast<std::size_t>(tag.type)];
    for (int axis = 0; axis < axisCount; ++axis) {
        // An end of 0 marks an axis that has no place in the part, so nothing is checked for it.
        // An empty span has no text to compare, so only its end is tested. The others must still
        // begin with the first text of their axis in the chart type.
        const ChartTag::Span& span = tag.spans[static_cast<std::size_t>(axis)];
        if (span.end != 0 &&
            (span.end > part.size() ||
             (!span.empty() && !part.substr(span.start).starts_with(type.axes[static_cast<std::size_t>(axis)].first))))
            return false;
    }
    return true;
}

} // namespace

ActionWriteReport::ActionWriteReport(const XMLNode& node, GlobalParameters* globals)
    : PluginAction(node, globals, actionInfo)
{
    variableInputPins_ = true;
    // A missing, zero or negative count becomes 1, the same lower limit that removePinIn keeps.
    setInputPinCount(std::max(1, xmltoi(node.getAttribute("nPinIn"), 1)));
    output = xmltoa(node.getAttribute("output"));
    templateFile = xmltoa(node.getAttribute("template"));
    for (const XMLNode& child : node.children())
        tags.push_back(tagFromXML(child));
}

ActionWriteReport::~ActionWriteReport() = default;

ActionItem* ActionWriteReport::newFromXML(XMLNode node, GlobalParameters* globals) const
{
    return new ActionWriteReport(node, globals);
}

void ActionWriteReport::saveXML(QTextStream& stream, const QString& name)
{
    // The attributes go out before the closing bracket of the start tag is written, and the charts
    // after it. The attribute names must match those that the constructor reads.
    saveAI(stream, name, 2.08);
    writeAttribute(stream, "nPinIn", QString::number(inputPinCount()));
    writeAttribute(stream, "output", output);
    writeAttribute(stream, "template", templateFile);
    stream << ">\n";
    for (const ChartTag& tag : tags)
        saveTag(stream, tag);
    stream << "</" << name << ">\n";
}

void ActionWriteReport::removePinIn()
{
    if (inputPinCount() <= 1)
        return;
    // Pins are numbered from 0 and the last one goes. With three pins, pin 2 is removed and the
    // axes bound to it move to pin 1, so no tag is left pointing at a pin that is gone.
    const int removed = inputPinCount() - 1;
    setInputPinCount(removed);
    bool moved = false;
    for (ChartTag& tag : tags) {
        for (int& pin : tag.pinIdx) {
            if (pin == removed) {
                pin = removed - 1;
                moved = true;
            }
        }
    }
    if (moved)
        MainUI::refreshDisplayOfProperties(this);
}

QString ActionWriteReport::templatePath() const
{
    // For example, ">sales.xlsx" becomes officeTemplates/sales.xlsx in the application's folder.
    // Other names go to expandFile as they stand.
    const QString name = templateFile.startsWith('>')
                             ? QCoreApplication::applicationDirPath() + "/officeTemplates/" + templateFile.mid(1)
                             : templateFile;
    return expandFile(name);
}

// Errors are logged here, but raising the error flag is left to the caller. After an error,
// `found` may already hold the tags of earlier parts, so the caller should drop it.
bool ActionWriteReport::scanTemplate(const QString& path, std::vector<ChartTag>& found)
{
    const std::string folder = chartFolderForTemplate(path);
    if (folder.empty()) {
        MainUI::addLog(
            LogLevel::Error,
            QString("\nERROR: template file %1 has unknown extention type (not .xlsx, .pptx, .docx).\n").arg(path));
        return true;
    }
    const std::unique_ptr<ZipReader> package = ZipReader::open(globals(), path);
    if (!package) {
        MainUI::addLog(LogLevel::Error, QString("\nERROR: cannot read Report Template file %1\n").arg(path));
        return true;
    }
    if (package->entries().empty()) {
        MainUI::addLog(LogLevel::Error, QString("\nERROR: template file %1 is empty.\n").arg(path));
        return true;
    }
    const auto dropped = [this](const char* problem, const QString& text) {
        warn(QString("\nwarning: couldn't find %1 for tag %2").arg(problem, text));
    };
    const ChartParts charts(*package, folder);
    for (const ZipEntry& entry : package->entries()) {
        if (!charts.contains(entry))
            continue;
        std::optional<std::string> part = readZipEntry(*package, entry);
        if (part)
            part = partTextInUtf8(std::move(*part));
        // A failed read and a failed conversion to UTF-8 both leave the part without a value, so
        // both end here.
        if (!part) {
            MainUI::addLog(LogLevel::Error, QString("\nERROR: cannot open file '%1' in the zipfile for read")
                                                .arg(QString::fromStdString(entry.name)));
            return true;
        }
        // A chart with tags is rewritten: damage in it would reach the output, or hide the tags.
        if (holdsTags(*part)) {
            if (const std::optional<MalformedXml> malformed = findMalformedXml(*part)) {
                MainUI::addLog(LogLevel::Error, copyMessages.lead + damagedPartText(path, entry.name, *malformed));
                return true;
            }
        }
        // The places stored in the tags count from the start of the prefixed text when there is
        // one. writeReport has to apply the same step before it uses them.
        const std::optional<std::string> prefixed = withChartPrefix(*part);
        scanChartPart(entry.name, prefixed ? *prefixed : *part, found, dropped);
    }
    // This tests the whole vector, so the warning is right only if the caller passed it in empty.
    // The run goes on, and the report then consists of copied entries alone.
    if (found.empty())
        warn(QString("\nwarning: couldn't find any tag to replace ([[OrskData <reference>]]) in file %1").arg(path));
    return false;
}

bool ActionWriteReport::checkTags(std::vector<ChartTag>& scanned, const std::vector<ChartTag>& configured,
                                  const QString& templateName, bool report)
{
    // emplace leaves an existing entry alone. Of two configured tags with the same name the first
    // wins, and an unescaped name cannot displace an exact one, because the exact names go in
    // first. The map points into `configured`, which must not change meanwhile.
    std::map<QString, const ChartTag*> byName;
    for (const ChartTag& tag : configured)
        byName.emplace(tag.name, &tag);
    // Graphs saved before names were read as texts hold a name like "S&1" in its escaped form "S&amp;1".
    for (const ChartTag& tag : configured)
        byName.emplace(QString::fromStdString(unescapeXmlText(tag.name.toStdString())), &tag);
    bool allKnown = true;
    for (auto tag = scanned.rbegin(); tag != scanned.rend(); ++tag) {
        const auto known = byName.find(tag->name);
        if (known == byName.end()) {
            allKnown = false;
            if (report)
                MainUI::addLog(LogLevel::Error, "\nERROR: The template file '" + templateName +
                                                    "' contains a new un-initialized tag named '" + tag->name + "'\n");
            // The search goes on after an unknown tag, so that one call logs every unknown name.
            continue;
        }
        tag->column = known->second->column;
        // Pins are taken over only where the scan left a pin of 0 or more. A negative pin stays,
        // and it matches no input pin in pinUsed or takeRow.
        for (int axis = 0; axis < axisCount; ++axis) {
            const auto index = static_cast<std::size_t>(axis);
            if (tag->pinIdx[index] >= 0)
                tag->pinIdx[index] = known->second->pinIdx[index];
        }
    }
    return allKnown;
}

Status ActionWriteReport::startRun()
{
    // Without output the template is not even opened, and nextRow goes straight to the status row.
    if (noOutput())
        return Status::Ok;
    std::vector<ChartTag> scanned;
    if (scanTemplate(templatePath(), scanned)) {
        raiseErrorFlag();
        return Status::Failed;
    }
    const bool allKnown = checkTags(scanned, tags, templateFile, true);
    // The old tags are the configuration that checkTags reads, so they can be replaced only after
    // it. They are replaced even when a name was unknown, which is why the display is refreshed
    // before the run fails.
    tags = std::move(scanned);
    if (!allKnown) {
        raiseErrorFlag();
        MainUI::refreshDisplayOfProperties(this);
        return Status::Failed;
    }
    if (failed(checkBindings()))
        return Status::Failed;
    currentPin_ = 0;
    notNumberColumns_.clear();
    // One flag per pin: takeRow looks up the column names on the first row that each pin delivers.
    pinFirstRow_.assign(static_cast<std::size_t>(inputPinCount()), true);
    return Status::Ok;
}

Status ActionWriteReport::checkBindings()
{
    for (const ChartTag& tag : tags) {
        for (int axis = 0; axis < axisCount; ++axis) {
            const auto index = static_cast<std::size_t>(axis);
            const int pin = tag.pinIdx[index];
            // An axis counts as bound only if it has a column name and the chart type has that
            // axis. Others may hold any pin number without failing the run.
            if (tag.column[index].isEmpty() || !chartTypeTable[static_cast<std::size_t>(tag.type)].has(axis))
                continue;
            // The axis would keep the template's data beside the new values of the others.
            if (tag.spans[index].end != 0 && (pin < 0 || pin >= inputPinCount()))
                return fail(QString("\nERROR: the chart '%1' reads its %2 axis (column '%3') from input pin %4, which "
                                    "this action does not have: its input pins are 0 to %5.\n")
                                .arg(tag.name, axisName(axis), tag.column[index])
                                .arg(pin)
                                .arg(inputPinCount() - 1));
            if (tag.spans[index].end != 0)
                continue;
            // The error values are the last axes, so from ErrorPlus on the message speaks of
            // missing error bars, and below it of data that stands ahead of the tag.
            const bool errorValue = axis >= static_cast<int>(Axis::ErrorPlus);
            warn(QString(errorValue ? "\nWARNING: the series '%1' has no error bars in the template, so its %2 column "
                                      "'%3' is left out.\n"
                                    : "\nWARNING: the series '%1' has its %2 data ahead of its tag in the template, so "
                                      "the column '%3' is left out.\n")
                     .arg(tag.name, axisName(axis), tag.column[index]));
        }
    }
    return Status::Ok;
}

void ActionWriteReport::endRun()
{
    for (ChartTag& tag : tags) {
        for (TextList& values : tag.values)
            values.clear();
        // takeRow skips an axis whose index is negative, so -1 stands for a column that has not
        // been looked up.
        tag.columnIndex.fill(-1);
    }
    // Swapping with a temporary string releases the memory, whereas clear() could keep the
    // capacity.
    std::string().swap(scratch_);
}

// Looks at the pins of all axes, with or without a column. A pin can thus count as used and be
// read although takeRow stores nothing from it.
bool ActionWriteReport::pinUsed(int pin) const
{
    return std::any_of(tags.begin(), tags.end(), [pin](const ChartTag& tag) {
        return std::find(tag.pinIdx.begin(), tag.pinIdx.end(), pin) != tag.pinIdx.end();
    });
}

RowResult ActionWriteReport::publishStatus()
{
    OneRow& row = outputRow();
    row.setNumberOfColumns(1);
    row.setColName(0, "WriteReportStatus");
    row.setCol(0, okCell);
    setRowReadyForOutput(0);
    return RowResult::Finished;
}

RowResult ActionWriteReport::nextRow()
{
    if (noOutput())
        return publishStatus();
    // Each call handles at most one row, and currentPin_ remembers between calls which pin is
    // being read. Pin 0 is read even if no tag uses it.
    const OneRow* row = getNextRowFromInPin(currentPin_);
    while (row == nullptr) {
        // A null row can also mean that the run was stopped. Without this test, a stopped run
        // would move on to the next pins and write a report from part of the data.
        if (!isRunning())
            return RowResult::Finished;
        // Only when the pins are used up is the document written, and a failed write ends without
        // a status row. With three pins of which pin 1 is unused, the loop passes from 0 over 1 to
        // 2, since the row stays null for pin 1.
        if (++currentPin_ >= inputPinCount())
            return failed(writeReport()) ? RowResult::Finished : publishStatus();
        if (pinUsed(currentPin_))
            row = getNextRowFromInPin(currentPin_);
    }
    return continueIfOk(takeRow(currentPin_, *row));
}

Status ActionWriteReport::takeRow(int pin, const OneRow& row)
{
    // Names are turned into indexes once per pin, and the later rows use the stored index. A
    // missing column fails the run here, so on a pin that delivers no rows it goes unnoticed.
    if (pinFirstRow_[static_cast<std::size_t>(pin)]) {
        pinFirstRow_[static_cast<std::size_t>(pin)] = false;
        for (ChartTag& tag : tags) {
            for (int axis = 0; axis < axisCount; ++axis) {
                const auto index = static_cast<std::size_t>(axis);
                if (tag.pinIdx[index] != pin || tag.column[index].isEmpty())
                    continue;
                tag.columnIndex[index] = row.getIndexOfColumn(tag.column[index]);
                if (tag.columnIndex[index] < 0)
                    return fail("\nERROR: cannot find column '" + tag.column[index] +
                                QString("' on input pin %1.\n").arg(pin));
            }
        }
    }
    NumberText number;
    for (ChartTag& tag : tags) {
        for (int axis = 0; axis < axisCount; ++axis) {
            const auto index = static_cast<std::size_t>(axis);
            if (tag.pinIdx[index] != pin || tag.columnIndex[index] < 0)
                continue;
            const std::string_view text = utf16ToUtf8(row.col(tag.columnIndex[index], number), scratch_);
            const std::size_t first = text.find_first_not_of(" \t\r\n\f\v");
            const std::size_t last = text.find_last_not_of(" \t\r\n\f\v");
            // For " 12 " first is 1 and last is 2, which gives two characters, "12". A blank text
            // has no first character to keep, and substr would throw on npos, so it becomes an
            // empty value.
            const std::string_view value =
                first == text.npos ? std::string_view() : text.substr(first, last - first + 1);
            if (tag.numeric[index] && !value.empty() && !isWholeNumber(value))
                warnNotNumber(pin, tag.column[index], value);
            // The value is added even when it is empty or not a number. Each row thus adds one
            // value to every axis bound to its pin, and the axes of a series fed by the same pin
            // stay aligned row by row.
            tag.values[index].push_back(value);
        }
    }
    return Status::Ok;
}

/// Once per column: a chart would read "2024-01-31" as 2024, or "12%" as 12, so such a value is written as 0.
void ActionWriteReport::warnNotNumber(int pin, const QString& column, std::string_view value)
{
    if (!notNumberColumns_.insert({pin, column}).second)
        return;
    // The size is passed along because a string_view need not end in a null character.
    warn(QString("\nWARNING: column '%1' on input pin %2 holds values that are not numbers, such as '%3': the chart "
                 "shows them as 0.\n")
             .arg(column)
             .arg(pin)
             .arg(QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()))));
}

Status ActionWriteReport::writeReport()
{
    if (chartFolderForTemplate(templateFile).empty())
        return fail(QString("\nERROR: template file %1 has unknown extention type (not .xlsx, .pptx, .docx).\n")
                        .arg(templateFile));
    QString outputName = expandFile(output);
    outputName.replace('\\', '/');
    // Backslashes were turned into slashes first so that this search finds the folder.
    // "out\a.docx" has its slash at 3 and gets its folder created, while "a.docx" gives -1 and
    // "/a.docx" gives 0, which need none.
    if (outputName.lastIndexOf('/') > 0)
        createParentDirectory(outputName);

    // The first loop needs the complete set to know which entries to leave out. The second loop
    // removes names from it, so the two cannot be merged or exchanged.
    std::set<std::string> tagged;
    for (const ChartTag& tag : tags)
        tagged.insert(tag.part);
    const QString templateName = templatePath();
    TemplateCopy copy(globals(), templateName, outputName);
    const auto failure = [&] { return reportCopyFailure(*this, copy, templateName, outputName, copyMessages); };
    if (failed(copy.open([&tagged](const std::string& name) { return tagged.contains(name); })))
        return failure();
    // The untagged entries come first, then the rewritten charts, each group in the template's order.
    for (const ZipEntry& entry : copy.entries()) {
        if (!tagged.contains(entry.name) && failed(copy.copy(entry)))
            return failure();
    }
    for (const ZipEntry& entry : copy.entries()) {
        // erase returns 0 for a name that is untagged or already handled. Should the template list
        // a tagged name twice, it is rewritten only once.
        if (!tagged.erase(entry.name))
            continue;
        std::optional<std::string> part = copy.rewrite(entry);
        if (!part)
            return failure();
        // The tags were found in the part as the scan read it.
        if (std::optional<std::string> prefixed = withChartPrefix(*part))
            part = std::move(prefixed);
        std::vector<const ChartTag*> inPart;
        for (const ChartTag& tag : tags) {
            if (tag.part != entry.name)
                continue;
            // The template is read a second time here, long after startRun scanned it. If the file
            // was edited in between, the stored places could cut into other text, so the run fails
            // instead.
            if (!stillInPlace(*part, tag))
                return fail(QString("\nERROR: template file %1 changed during the run\n").arg(templateName));
            // The pointers keep the order of the scan and lead into tags, which must not be
            // resized while they are in use.
            inPart.push_back(&tag);
        }
        const auto write = [&copy](std::string_view bytes) { return copy.write(bytes); };
        if (failed(rewriteChartPart(*part, inPart, write)) || failed(copy.closeEntry()))
            return failure();
    }
    // Success is reported only after finish() has succeeded, so the status row never precedes a
    // completed copy.
    return failed(copy.finish()) ? failure() : Status::Ok;
}
