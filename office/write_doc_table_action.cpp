/*
 * Turns the rows of each input pin into a Word table and puts it where the pin's "%name%" marker
 * stands in a copy of the template. One call of nextRow does the whole job: buildTableXml reads
 * the pins to their ends one after another, then writeDocument copies the package and rewrites the
 * body and the styles. Marker i belongs to input pin i throughout, so the marker list and the pin
 * count have to change together. Apart from that, readTemplateStyles lists the table styles that
 * the template has.
 */
#include "office/write_doc_table_action.h"

#include "common/actions/parameter_exchange.h"
#include "common/zip/package_xml.h"
#include "common/zip/zip_reader.h"
#include "office/document_output.h"
#include "office/format/doc_table.h"
#include "office/format/document_parts.h"

#include <varnoque/main_ui.h>

using namespace office;

namespace {

const ActionInfo actionInfo{
    .typeName = "writeDocTable",
    .description = "Write formatted Table(s) into a MS-Word document",
    .icon = ":/WriteReport/docxTable.svg",
    .helpPage = "5_27_21_write_tables_in_docx",
    .keywords = {"out", "write", ".doc", ".docx", "office", "save", "output", "export", "file"},
    .tags = {"180_Demo"},
    .role = ActionRole::Writer,
    .group = ActionGroup::Output,
};

// Unlike the other Office writers, this one lets the rest of the graph go on after a failure.
const CopyMessages copyMessages{
    .writer = OfficeWriter::DocTable, .outputKind = "Report", .lead = "", .stopsRun = false};

/// Whether a part of a Word document holds text outside its body: a header, a footer, the notes or the comments.
bool isOutsideBody(const std::string& name)
{
    // "word/header1.xml" passes; "word/_rels/header1.xml.rels" does not, by its ending and by its
    // second slash.
    constexpr std::string_view folder = "word/";
    if (!name.starts_with(folder) || !name.ends_with(".xml") || name.find('/', folder.size()) != std::string::npos)
        return false;
    const std::string_view file = std::string_view(name).substr(folder.size());
    // Only the beginning is compared, because these parts may carry a number, as in "header2.xml".
    return file.starts_with("header") || file.starts_with("footer") || file.starts_with("footnotes") ||
           file.starts_with("endnotes") || file.starts_with("comments");
}

/// The parts outside the body of a document, by name, with their texts; those that cannot be read are left out.
std::vector<std::pair<std::string, std::string>> partsOutsideBody(const GlobalParameters* globals,
                                                                  const QString& document)
{
    std::vector<std::pair<std::string, std::string>> parts;
    // A package that cannot be opened gives an empty list: the caller then only lacks a hint for
    // its warning.
    const std::unique_ptr<ZipReader> package = ZipReader::open(globals, document);
    if (!package)
        return parts;
    for (const ZipEntry& entry : package->entries()) {
        if (!isOutsideBody(entry.name))
            continue;
        // The text is brought to UTF-8 because the markers searched for in it are UTF-8 too.
        if (std::optional<std::string> text = readZipEntry(*package, entry))
            parts.emplace_back(entry.name, partTextInUtf8(std::move(*text)));
    }
    return parts;
}

TableMarker markerNamed(const QString& name)
{
    return {.markerName = name};
}

QString attribute(const XMLNode& node, const char* name)
{
    return xmltoa(node.getAttribute(name));
}

} // namespace

ActionWriteDocTable::ActionWriteDocTable(const XMLNode& node, GlobalParameters* globals)
    : PluginAction(node, globals, actionInfo)
{
    variableInputPins_ = true;
    ParameterExchange parameters = ParameterExchange::loading(node, globals);
    parameters.fileName("template", templateFile);
    parameters.fileName("output", output);
    parameters.value("processCR", processCR, true);
    parameters.value("processLF", processLF, false);
    // The order of the children is the order of the pins, and a child becomes a marker whatever
    // its name is.
    for (const XMLNode& child : node.children()) {
        markers.append({.markerName = attribute(child, "markerName"),
                        .colWidths = attribute(child, "colWidths"),
                        .styleID = attribute(child, "styleID"),
                        .includeHeaders = xmltob(child.getAttribute("includeHeaders"), true)});
    }
    // There is at least one marker, and so at least one input pin; removePinIn keeps to the same
    // rule.
    if (markers.isEmpty())
        markers.append(markerNamed("T1"));
    setInputPinCount(static_cast<int>(markers.size()));
}

ActionWriteDocTable::~ActionWriteDocTable() = default;

ActionItem* ActionWriteDocTable::newFromXML(XMLNode node, GlobalParameters* globals) const
{
    return new ActionWriteDocTable(node, globals);
}

void ActionWriteDocTable::addPinIn()
{
    // The name comes from the new count: after T1 and T2 the next marker is T3.
    markers.append(markerNamed(QString("T%1").arg(markers.size() + 1)));
    setInputPinCount(static_cast<int>(markers.size()));
    MainUI::refreshDisplayOfProperties();
}

void ActionWriteDocTable::removePinIn()
{
    if (markers.size() <= 1)
        return;
    // The last marker goes together with the last pin, so the others keep their pins.
    markers.removeLast();
    setInputPinCount(static_cast<int>(markers.size()));
    // An open panel would otherwise show, and edit, a marker that is gone.
    MainUI::refreshDisplayOfProperties(this);
}

// Swaps two markers while the pins stay, so each of the two then receives the table of the other's
// pin. Equal or out-of-range positions change nothing, which lets a caller step past either end.
void ActionWriteDocTable::moveMarker(int a, int b)
{
    if (a != b && a >= 0 && a < markers.size() && b >= 0 && b < markers.size())
        std::swap(markers[a], markers[b]);
}

void ActionWriteDocTable::saveXML(QTextStream& stream, const QString& name)
{
    saveAI(stream, name, 2.2);
    ParameterExchange parameters = ParameterExchange::saving(stream, globals());
    parameters.fileName("template", templateFile);
    parameters.fileName("output", output);
    parameters.value("processCR", processCR, true);
    parameters.value("processLF", processLF, false);
    stream << ">\n";
    for (const TableMarker& marker : markers) {
        stream << " <v";
        writeAttribute(stream, "markerName", marker.markerName);
        writeAttribute(stream, "colWidths", marker.colWidths);
        writeAttribute(stream, "styleID", marker.styleID);
        // Written only when off, as loading takes a missing attribute for true.
        if (!marker.includeHeaders)
            stream << " includeHeaders='0'";
        stream << "/>\n";
    }
    stream << "</" << name << ">\n";
}

Status ActionWriteDocTable::startRun()
{
    // With the output switched off, nextRow writes nothing, so missing file names are no error.
    if (noOutput())
        return Status::Ok;
    if (templateFile.isEmpty())
        return fail("No Template File?");
    if (output.isEmpty())
        return fail("No Output File?");
    return Status::Ok;
}

void ActionWriteDocTable::endRun()
{
    heap_.reset();
}

RowResult ActionWriteDocTable::nextRow()
{
    if (noOutput())
        return RowResult::Finished;
    // Made anew here to fit the present number of markers; writeDocument relies on it being set.
    heap_.emplace(static_cast<int>(markers.size()));
    std::vector<std::string> markerTexts;
    std::vector<std::string> tables;
    for (int pin = 0; pin < markers.size(); ++pin) {
        const QString& name = markers[pin].markerName;
        // The names are compared pin by pin, before the pin is read. With T1, T2 and T1 again,
        // pins 0 and 1 are read, pin 2 is refused, and no document is written.
        for (int earlier = 0; earlier < pin; ++earlier) {
            if (markers[earlier].markerName == name) {
                reportError(QString("ERROR : Marker '%1' on pin %2 already exists. All markers must be different.\n")
                                .arg(name)
                                .arg(pin));
                return RowResult::Finished;
            }
        }
        markerTexts.push_back("%" + name.toStdString() + "%");
        if (!isRunning())
            return RowResult::Finished;
        // No value means that the run was stopped or an error was reported. An empty string means
        // a pin without rows; it is still stored, so that tables[i] goes on matching
        // markerTexts[i].
        std::optional<std::string> table = buildTableXml(pin);
        if (!table)
            return RowResult::Finished;
        tables.push_back(std::move(*table));
    }
    (void)writeDocument(markerTexts, tables);
    // Finished after success as well as failure: there is one document per run, and the pins have
    // been read to their ends.
    return RowResult::Finished;
}

std::optional<std::string> ActionWriteDocTable::buildTableXml(int pin)
{
    const TableMarker& marker = markers[pin];
    const OneRow* row = getNextRowFromInPin(pin);
    // A null row has two meanings, told apart by isRunning: the run was stopped, or the pin has no
    // rows, which brings a warning and no table.
    if (row == nullptr) {
        if (!isRunning())
            return std::nullopt;
        warn(QString("WARNING reading table on input pin %1: Input table is empty?").arg(pin));
        return std::string();
    }
    // The first row settles the column names, for the header as well as for the check of the
    // widths.
    const QStringList names = row->getColNamesDeep();
    bool mismatch = false;
    QString bad;
    // A width that cannot be read gives no result and ends the work; a wrong number of widths only
    // sets mismatch, and the table is still built.
    const std::optional<std::vector<std::string>> widths =
        columnWidths(marker.colWidths, static_cast<int>(names.size()), mismatch, bad);
    if (!widths) {
        // The whole parameter as well as the bad width: an empty width shows only in the whole, and a number such
        // as -5 or 1e3 is refused too.
        reportError(
            QString("ERROR: the parameter colWidths of the marker '%1' (input pin %2) is '%3': the width '%4' is "
                    "no whole number of 0 or more.\n")
                .arg(marker.markerName)
                .arg(pin)
                .arg(marker.colWidths, bad));
        return std::nullopt;
    }
    if (mismatch)
        warn(QString("Warning reading table on input pin %1: Number of columns of input table does not match number "
                     "of widths given?")
                 .arg(pin));

    WordTable table(marker.styleID.toStdString(), *widths, {.processCR = processCR, .processLF = processLF});
    if (marker.includeHeaders)
        table.addHeader(names);
    // Starts with the row fetched above, which would be lost if the loop began by fetching.
    for (; row != nullptr; row = getNextRowFromInPin(pin))
        table.addRow(*row);
    // Stopping the run ends the loop too, and a table that was read only in part must not be
    // written.
    if (!isRunning())
        return std::nullopt;
    return table.finish();
}

Status ActionWriteDocTable::writeDocument(const std::vector<std::string>& markerTexts,
                                          const std::vector<std::string>& tables)
{
    const QString templateName = expandFile(templateFile);
    const QString outputName = expandFile(output);
    TemplateCopy copy(globals(), templateName, outputName);
    const auto failure = [&] { return reportCopyFailure(*this, copy, templateName, outputName, copyMessages); };
    if (failed(copy.openTemplate()))
        return failure();
    // The document and its styles are rewritten; every other entry is copied.
    const DocumentParts parts = findDocumentParts(copy.templatePackage(), DocumentKind::Word);
    // A part that was not found has an empty name, which must not match an entry.
    const auto isRewritten = [&parts](const std::string& name) {
        return !name.empty() && (name == parts.main || name == parts.styles);
    };
    if (failed(copy.open(isRewritten)))
        return failure();

    // A pin without a table keeps a blank marker text here. That leaves the indexes in step with
    // tables, and the warnings at the end pass over it.
    std::vector<std::string> used(markerTexts.size());
    for (std::size_t i = 0; i < tables.size(); ++i) {
        if (!tables[i].empty())
            used[i] = markerTexts[i];
    }
    const PartSink sink = [&copy](std::string_view bytes) { return copy.write(bytes); };
    bool stopped = false;
    std::vector<bool> found(markerTexts.size());

    for (const ZipEntry& entry : copy.entries()) {
        // Of the two parts that are rewritten, the body gets the tables and the styles part may
        // get a grid style.
        const bool isDocument = entry.name == parts.main;
        if (!isRewritten(entry.name)) {
            if (failed(copy.copy(entry)))
                return failure();
            continue;
        }
        const std::optional<std::string> text = copy.rewrite(entry);
        if (!text)
            return failure();
        Status written = Status::Ok;
        if (isDocument) {
            written = replaceMarkers(
                *text, used, *heap_,
                [&](int marker, std::size_t position, std::size_t resume) {
                    // Replacing may take long, so a stop by the user is looked for at each marker.
                    // The flag separates it from a write that failed.
                    if (!isRunning()) {
                        stopped = true;
                        return MarkerUse{.kind = MarkerUse::Kind::Stop};
                    }
                    // Noted for the warnings that follow the copying.
                    found[static_cast<std::size_t>(marker)] = true;
                    return tableMarkerUse(*text, position, used[static_cast<std::size_t>(marker)].size(), resume,
                                          tables[static_cast<std::size_t>(marker)]);
                },
                sink);
        } else {
            QStringList names;
            QStringList ids;
            parseTableStyles(*text, names, ids);
            const std::size_t end = text->find("</w:styles>");
            // When the template has no table style but the normal one, the grid style is inserted
            // right before the closing tag: the text up to the tag, the style, then the tag and
            // the rest. Otherwise, or without a closing tag, the part is written unchanged.
            written = end != std::string::npos && onlyTableNormal(ids)
                          ? okIf(!failed(copy.write(std::string_view(*text).substr(0, end))) &&
                                 !failed(copy.write(tableGridStyle)) &&
                                 !failed(copy.write(std::string_view(*text).substr(end))))
                          : copy.write(*text);
        }
        // Tested before the write status, so that a stop by the user is not reported as a copy
        // failure.
        if (stopped)
            return Status::Failed;
        if (failed(written) || failed(copy.closeEntry()))
            return failure();
    }
    if (failed(copy.finish()))
        return failure();
    // A marker that Word has split over several runs is not found either, and its table would be lost unseen.
    std::optional<std::vector<std::pair<std::string, std::string>>> outsideBody;
    for (std::size_t i = 0; i < found.size(); ++i) {
        // Passes over pins without a table and markers that were met at least once.
        if (used[i].empty() || found[i])
            continue;
        QString message = QString("WARNING: the marker '%1' of input pin %2 is not in the template file %3: its table "
                                  "is left out.\n")
                              .arg(QString::fromStdString(used[i]))
                              .arg(i)
                              .arg(templateName);
        // The template is opened again only for the first marker that is missing, and the texts
        // serve the later ones too. An empty list counts as read, which is why this is an
        // optional.
        if (!outsideBody)
            outsideBody = partsOutsideBody(globals(), templateName);
        for (const auto& [name, text] : *outsideBody) {
            // The first part that holds the marker is named, and the search ends there.
            if (text.find(used[i]) != std::string::npos) {
                message += QString("It stands in '%1': tables are put into the body of the document only, not into "
                                   "its headers, footers, notes or comments.\n")
                               .arg(QString::fromStdString(name));
                break;
            }
        }
        warn(message);
    }
    return Status::Ok;
}

// Logs the message and raises the flag, but does not leave the caller: whoever calls it has to
// return by itself.
void ActionWriteDocTable::reportError(const QString& message)
{
    MainUI::addLog(LogLevel::Error, message);
    raiseErrorFlag();
}

// Gives true when no table style beyond the normal one can be offered: after an error, for a
// template without a styles part, or when onlyTableNormal says so. Errors are told apart only by
// the log and the error flag.
bool ActionWriteDocTable::readTemplateStyles()
{
    // Cleared first, so that a failure leaves empty lists and not the styles of the template read
    // before.
    styleNames.clear();
    styleIds.clear();
    const QString name = expandFile(templateFile);
    const std::unique_ptr<ZipReader> package = ZipReader::open(globals(), name);
    if (!package) {
        MainUI::addLog(LogLevel::Error, QString("ERROR: cannot read Report Template file %1\n").arg(name));
        raiseErrorFlag();
        return true;
    }
    if (package->entries().empty()) {
        MainUI::addLog(LogLevel::Error, "ERROR: template file is empty.\n");
        raiseErrorFlag();
        return true;
    }
    const std::string stylesPart = findDocumentParts(*package, DocumentKind::Word).styles;
    const auto styles = std::ranges::find(package->entries(), stylesPart, &ZipEntry::name);
    // A document without a styles part is no error, so nothing is logged.
    if (stylesPart.empty() || styles == package->entries().end())
        return true;
    const std::optional<std::string> text = readZipEntry(*package, *styles);
    if (!text) {
        MainUI::addLog(
            LogLevel::Error,
            "ERROR: problem reading the template file(1)\n" +
                QString("(part '%1' of template file '%2')\n").arg(QString::fromStdString(stylesPart), name));
        raiseErrorFlag();
        return true;
    }
    parseTableStyles(partTextInUtf8(*text), styleNames, styleIds);
    // The same test decides in writeDocument whether the grid style is added to the output.
    return onlyTableNormal(styleIds);
}
