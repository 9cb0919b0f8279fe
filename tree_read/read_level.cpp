/*
 * Converts a reader's levels and fields between their XML form and ReadLevel and ReadField, and
 * drops repeated fields by path. loadLevels() reads back what saveLevels() writes, including the
 * name that saveField() leaves out when it equals the path.
 */
#include "tree_read/read_level.h"

namespace tree_read {
namespace {

QString escaped(const QString& text)
{
    return ToXMLStringTool::toXML(text);
}

ReadField loadField(const XMLNode& element)
{
    ReadField field{.name = xmltoa(element.getAttribute("name")), .path = xmltoa(element.getAttribute("path"))};
    field.tagName = xmltob(element.getAttribute("tagName"));
    // Counterpart of the short form in saveField(): the path a/b without a name gives a column
    // named a/b.
    if (field.name.isEmpty())
        field.name = field.path;
    return field;
}

ReadLevel loadLevel(const XMLNode& element)
{
    ReadLevel level{.initialPath = xmltoa(element.getAttribute("initialPath")),
                    .subtagName = xmltoa(element.getAttribute("subtagName"))};
    for (const XMLNode& child : element.children())
        level.fields.push_back(loadField(child));
    return level;
}

void saveField(QTextStream& stream, const ReadField& field)
{
    if (field.name == field.path)
        stream << "  <e path='" << escaped(field.path);
    else
        stream << "  <e name='" << escaped(field.name) << "' path='" << escaped(field.path);
    stream << (field.tagName ? "' tagName='1'/>\n" : "'/>\n");
}

} // namespace

std::vector<ReadLevel> loadLevels(const XMLNode& element)
{
    const std::vector<XMLNode>& children = element.children();
    // Readers use levels.front() unchecked, so an element without children still gives one empty
    // level.
    if (children.empty())
        return {ReadLevel()};
    // The first child alone decides: when it is not a Level, the children are taken as the fields
    // of a single level.
    if (children.front().getName() != u"Level")
        return {loadLevel(element)};
    std::vector<ReadLevel> levels;
    for (const XMLNode& child : children)
        levels.push_back(loadLevel(child));
    return levels;
}

void saveLevels(QTextStream& stream, const std::vector<ReadLevel>& levels)
{
    for (const ReadLevel& level : levels) {
        stream << " <Level initialPath='" << escaped(level.initialPath) << '\'';
        if (!level.subtagName.isEmpty())
            stream << " subtagName='" << escaped(level.subtagName) << '\'';
        stream << ">\n";
        for (const ReadField& field : level.fields)
            saveField(stream, field);
        stream << " </Level>\n";
    }
}

void addFieldIfAbsent(std::vector<ReadField>& fields, const ReadField& field)
{
    // Only the path is compared: once the list holds name x with path a/b, a field y with path a/b
    // is dropped, even if its tagName differs.
    if (std::none_of(fields.begin(), fields.end(), [&field](const ReadField& f) { return f.path == field.path; }))
        fields.push_back(field);
}

std::vector<ReadField> mergedFields(const ReadLevel& level)
{
    std::vector<ReadField> fields;
    for (const ReadField& field : level.fields)
        addFieldIfAbsent(fields, field);
    return fields;
}

} // namespace tree_read
