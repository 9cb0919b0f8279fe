/*
 * Fills one document per input row by copying the template's package entry by entry and rewriting
 * the parts that hold markers. nextRow passes the row on, looks the columns up once per run and
 * hands the row to writeDocument, which asks rewriteOf what to do with each entry. rewriteImages
 * collects the pictures it has pointed relationships at, and storePictures adds them afterwards
 * under the same numbers. The column indexes, the marker heap and the list of checked templates
 * last for one run.
 */
#include "office/write_doc_action.h"

#include "common/actions/parameter_exchange.h"
#include "common/text/utf.h"
#include "office/document_output.h"
#include "office/format/document_parts.h"
#include "office/format/template_copy.h"

#include <varnoque/main_ui.h>

#include <QFile>

using namespace office;

namespace {

const ActionInfo actionInfo{
    .typeName = "writeDoc",
    .description = "Write some text or image into a .docx or .pptx document",
    .icon = ":/WriteReport/docxTxt.svg",
    .helpPage = "5_27_20_write_in_docx_and_pptx",
    .keywords = {"out", "write", "docx", "pptx", ".docx", ".pptx", "office", "save", "output", "export", "file", ".png",
                 ".jpg", ".jpeg", "png", "jpg", "jpeg", "image", "text"},
    .role = ActionRole::Writer,
    .group = ActionGroup::Output,
};

const CopyMessages copyMessages{.writer = OfficeWriter::Doc, .outputKind = "Ouput", .lead = "\n"};

/// How many bytes of a picture are read at a time.
constexpr qint64 pictureBlockBytes = 1 << 20;

// The result is copied into a string of its own before the two local buffers go out of scope.
std::string cellText(const OneRow& row, int column)
{
    NumberText number;
    std::string utf8;
    return std::string(utf16ToUtf8(row.col(column, number), utf8));
}

} // namespace

ActionWriteDoc::ActionWriteDoc(const XMLNode& node, GlobalParameters* globals) : PluginAction(node, globals, actionInfo)
{
    ParameterExchange parameters = ParameterExchange::loading(node, globals);
    parameters.value("output", outputColumn, "wordFile");
    parameters.value("template", templateColumn, "templateFile");
    parameters.value("processCR", processCR, true);
    parameters.value("processLF", processLF, false);
    parameters.value("inlineImg", inlineImg, true);
    // Two layouts are read: a "text" child with an "image" child beside it, or a bare list of text
    // columns in the node itself, which has no images.
    if (const XMLNode text = node.getChildNode("text"); !text.isEmpty()) {
        textColumns = fromXMLSL(text);
        imageColumns = fromXMLSL(node.getChildNode("image"));
    } else {
        textColumns = fromXMLSL(node);
    }
}

ActionWriteDoc::~ActionWriteDoc() = default;

ActionItem* ActionWriteDoc::newFromXML(XMLNode node, GlobalParameters* globals) const
{
    return new ActionWriteDoc(node, globals);
}

void ActionWriteDoc::saveXML(QTextStream& stream, const QString& name)
{
    // The higher version number is written only when image columns are in use.
    saveAI(stream, name, imageColumns.isEmpty() ? 2.43 : 2.44);
    ParameterExchange parameters = ParameterExchange::saving(stream, globals());
    parameters.value("output", outputColumn, "wordFile");
    parameters.value("template", templateColumn, "templateFile");
    parameters.value("processCR", processCR, true);
    parameters.value("processLF", processLF, false);
    parameters.value("inlineImg", inlineImg, true);
    // Without columns the element closes itself, and loading then takes the text list from the
    // node. Otherwise both children are written, since loading looks for "image" only where it
    // finds "text".
    if (textColumns.isEmpty() && imageColumns.isEmpty()) {
        stream << "/>\n";
        return;
    }
    stream << ">\n<text>";
    toXML(textColumns, stream);
    stream << "</text>\n<image>";
    toXML(imageColumns, stream);
    stream << "</image>\n</" << name << ">\n";
}

Status ActionWriteDoc::startRun()
{
    columns_.reset();
    heap_.reset();
    soundTemplates_.clear();
    return Status::Ok;
}

void ActionWriteDoc::endRun()
{
    columns_.reset();
    heap_.reset();
    soundTemplates_.clear();
}

RowResult ActionWriteDoc::nextRow()
{
    const OneRow* row = getNextRowFromInPin(0);
    if (row == nullptr)
        return RowResult::Finished;
    // The row goes downstream before its document is written, so a failure below does not hold it
    // back.
    outputRow().copyFrom(*row);
    publishRow();
    if (noOutput())
        return RowResult::Continue;
    // Indexes come from the first row that needs a document and serve the rest of the run.
    if (!columns_ && failed(resolveColumns(*row)))
        return RowResult::Finished;
    return continueIfOk(writeDocument(*row));
}

Status ActionWriteDoc::resolveColumns(const OneRow& row)
{
    Columns columns;
    // Reports a missing column but goes on, so that one attempt names all of them; the error flag
    // is tested once, after the last lookup.
    const auto find = [&](const QString& name) {
        const int index = row.getIndexOfColumn(name);
        if (index < 0)
            stopWithError("\nERROR: cannot find column '" + name + "' on input pin\n");
        return index;
    };
    for (const QString& name : textColumns) {
        columns.text.push_back(find(name));
        // Column "Name" is looked for as "%Name%" in texts, while an image column is looked for by
        // its bare name.
        columns.textMarkers.push_back("%" + name.toStdString() + "%");
    }
    for (const QString& name : imageColumns) {
        columns.image.push_back(find(name));
        columns.imageMarkers.push_back(name.toStdString());
    }
    columns.templateFile = find(templateColumn);
    columns.output = find(outputColumn);
    if (errorFlag())
        return Status::Failed;
    // One heap serves both the text and the image pass, so it is sized for the longer of the two
    // lists.
    heap_.emplace(static_cast<int>(std::max(textColumns.size(), imageColumns.size())));
    // Set last: after a failed lookup columns_ stays empty.
    columns_ = std::move(columns);
    return Status::Ok;
}

ActionWriteDoc::Document ActionWriteDoc::describeDocument(const OneRow& row, DocumentKind kind) const
{
    Document document{.kind = kind};
    for (const int column : columns_->text) {
        const std::string value = cellText(row, column);
        // Both forms of the value are prepared, because only the place of a marker in the part
        // decides which one fits; textMarkerUse gets the two.
        document.textValues.push_back(textElementValue(value, kind, {.processCR = processCR, .processLF = processLF}));
        document.plainValues.push_back(plainValue(value));
    }
    for (const int column : columns_->image) {
        const QString file = expandFile(row.col(column));
        // Files and links are kept at the index of their marker, whichever of them inlineImg
        // selects later.
        document.imageFiles.push_back(file);
        document.linkTargets.push_back(externalTarget(file));
    }
    return document;
}

Status ActionWriteDoc::writeDocument(const OneRow& row)
{
    const QString templateName = expandFile(row.col(columns_->templateFile));
    const QString outputName = expandFile(row.col(columns_->output));
    // A name that does not end in ".docx", in upper or lower case, is handled as PowerPoint.
    const DocumentKind kind =
        templateName.endsWith(".docx", Qt::CaseInsensitive) ? DocumentKind::Word : DocumentKind::PowerPoint;
    Document document = describeDocument(row, kind);

    TemplateCopy copy(globals(), templateName, outputName);
    // An error that has raised the flag already, such as a picture that cannot be opened, is not
    // reported a second time as a copy failure.
    const auto failure = [&] {
        return errorFlag() ? Status::Failed : reportCopyFailure(*this, copy, templateName, outputName, copyMessages);
    };
    if (failed(copy.openTemplate()))
        return failure();
    // The part names come from the opened template package, and the check in copy.open needs them,
    // hence opening in two steps.
    const DocumentParts parts = findDocumentParts(copy.templatePackage(), kind);
    // Rows often share a template: its parts are checked the first time only.
    const bool known = soundTemplates_.contains(templateName);
    if (failed(known ? copy.open() : copy.open([&](const std::string& name) {
            return rewriteOf(name, parts, kind) != Rewrite::None;
        })))
        return failure();
    // Remembered only after the opening has succeeded, so a template that failed its check is
    // never skipped later.
    soundTemplates_.insert(templateName);

    for (const ZipEntry& entry : copy.entries()) {
        const Rewrite rewrite = rewriteOf(entry.name, parts, kind);
        if (rewrite == Rewrite::None) {
            if (failed(copy.copy(entry)))
                return failure();
            continue;
        }
        const std::optional<std::string> text = copy.rewrite(entry);
        if (!text)
            return failure();
        const Status written = rewrite == Rewrite::Text     ? rewriteText(copy, *text, document)
                               : rewrite == Rewrite::Images ? rewriteImages(copy, *text, document)
                                                            : rewriteContentTypes(copy, *text, document);
        if (failed(written) || failed(copy.closeEntry()))
            return failure();
    }
    // Has to follow the loop: document.embedded is complete only when the relationship parts have
    // been rewritten.
    if (failed(storePictures(copy, document, parts)) || failed(copy.finish()))
        return failure();
    return Status::Ok;
}

ActionWriteDoc::Rewrite ActionWriteDoc::rewriteOf(const std::string& name, const DocumentParts& parts,
                                                  DocumentKind kind) const
{
    const bool word = kind == DocumentKind::Word;
    // A part is rewritten only if there are columns for it. Word has one main part and one
    // relationship part; in PowerPoint each slide counts, with its own relationships.
    if (!textColumns.isEmpty() && (word ? name == parts.main : parts.slides.contains(name)))
        return Rewrite::Text;
    if (!imageColumns.isEmpty() && (word ? name == parts.mainRelationships : parts.slideRelationships.contains(name)))
        return Rewrite::Images;
    return name == parts.contentTypes ? Rewrite::ContentTypes : Rewrite::None;
}

Status ActionWriteDoc::rewriteText(TemplateCopy& copy, std::string_view text, Document& document)
{
    const std::vector<std::string>& markers = columns_->textMarkers;
    // For a marker that is met, the first callback says what takes its place and the second writes
    // the output. The marker's number is the index into both value lists.
    return replaceMarkers(
        text, markers, *heap_,
        [&](int marker, std::size_t position, std::size_t written) {
            const auto i = static_cast<std::size_t>(marker);
            return textMarkerUse(text, position, markers[i].size(), written, document.kind, document.textValues[i],
                                 document.plainValues[i]);
        },
        [&copy](std::string_view bytes) { return copy.write(bytes); });
}

Status ActionWriteDoc::rewriteImages(TemplateCopy& copy, std::string_view text, Document& document)
{
    // Targets are relative to the folder of the part that owns them: the Word body lies beside the
    // media folder, slides lie one folder deeper.
    const QString pattern = document.kind == DocumentKind::Word ? "media/__Orsk_img%1%2" : "../media/__Orsk_img%1%2";
    return replaceMarkers(
        text, columns_->imageMarkers, *heap_,
        [&](int marker, std::size_t position, std::size_t written) {
            const auto i = static_cast<std::size_t>(marker);
            if (!inlineImg)
                return imageMarkerUse(text, position, written, document.linkTargets[i], true);
            const QString file = document.imageFiles[i];
            // The number is the next free one: with two pictures embedded so far, the third
            // becomes "__Orsk_img3" plus its extension.
            const QString target = pattern.arg(document.embedded.size() + 1).arg(imageExtension(file));
            MarkerUse use = imageMarkerUse(text, position, written, target.toStdString(), false);
            // Only a real replacement takes a number, so the numbers have no gaps. A file used in
            // two places is stored twice.
            if (use.kind == MarkerUse::Kind::Replace)
                document.embedded.append(file);
            return use;
        },
        [&copy](std::string_view bytes) { return copy.write(bytes); });
}

/// Every picture that may be stored gets the content type of its extension.
Status ActionWriteDoc::rewriteContentTypes(TemplateCopy& copy, std::string_view text, const Document& document)
{
    // Goes by imageFiles and not by embedded, because this entry may come before the relationships
    // in the package, when embedded is not filled yet.
    QStringList extensions;
    if (inlineImg) {
        for (const QString& file : document.imageFiles)
            extensions.append(imageExtension(file));
    }
    // Without a result the part is written as it was.
    const std::optional<std::string> types = addContentTypes(text, extensions);
    return copy.write(types ? std::string_view(*types) : text);
}

Status ActionWriteDoc::storePictures(TemplateCopy& copy, const Document& document, const DocumentParts& parts)
{
    const QString pattern = "__Orsk_img%1%2";
    std::string block;
    // Number and name must match what rewriteImages wrote into the relationships: picture 1 is
    // embedded[0].
    for (int number = 1; number <= document.embedded.size(); ++number) {
        const QString& file = document.embedded[number - 1];
        if (failed(copy.add(parts.mediaFolder + pattern.arg(number).arg(imageExtension(file)).toStdString())))
            return fail("\nERROR: problem writing the output file(5)\n");
        QFile picture(file);
        if (!picture.open(QIODevice::ReadOnly))
            return fail(QString("\nERROR: cannot open the file '%1'\n").arg(file));
        block.resize(pictureBlockBytes);
        // QFile::read gives 0 at the end and -1 on an error. A picture of 2.5 MiB comes as blocks
        // of 1, 1 and 0.5 MiB, and then 0 ends the loop.
        for (qint64 count; (count = picture.read(block.data(), pictureBlockBytes)) != 0;) {
            if (count < 0)
                return fail(QString("\nERROR: cannot open the file '%1'\n").arg(file));
            if (failed(copy.write({block.data(), static_cast<std::size_t>(count)})))
                return fail("\nERROR: problem writing the output file(6)\n");
        }
        if (failed(copy.closeEntry()))
            return fail("\nERROR: problem writing the output file(6)\n");
    }
    return Status::Ok;
}
