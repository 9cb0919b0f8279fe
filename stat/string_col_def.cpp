/*
 * Keeps the widths of text columns by name, derives suggested widths from observed ones, and reads
 * and writes the definitions as XML.
 */
#include "stat/string_col_def.h"

#include "common/actions/parameter_exchange.h"

#include <algorithm>
#include <limits>

StringColDef* StringLengths::find(const QString& name)
{
    // Loading does not remove duplicates, so the search runs from the back. The pointer is valid
    // only until definitions grows.
    const auto found = std::find_if(definitions.rbegin(), definitions.rend(),
                                    [&name](const StringColDef& definition) { return definition.name == name; });
    return found == definitions.rend() ? nullptr : &*found;
}

int StringLengths::suggestedLength(const StringColDef& definition) const
{
    // Adding 0.5 before the cast rounds to the nearest: ol 10, f1 1.25 and f2 0 give 13. The
    // bounds come before the cast, since converting a double beyond the range of int is undefined.
    const double length = definition.ol * f1 + f2 + 0.5;
    return length > 0 ? static_cast<int>(std::min<double>(length, std::numeric_limits<int>::max())) : 0;
}

void StringLengths::setObservedLength(const QString& name, int length)
{
    if (StringColDef* definition = find(name))
        definition->ol = length;
    else
        definitions.push_back({.name = name, .ol = length});
}

void StringLengths::loadDefinitions(const XMLNode& node)
{
    const XMLNode list = node.getChildNode("StringColDef");
    for (const XMLNode& child : list.children())
        definitions.push_back(
            {xmltoa(child.getAttribute("n")), xmltoi(child.getAttribute("l")), xmltoi(child.getAttribute("ol"))});
}

void StringLengths::saveDefinitions(QTextStream& stream) const
{
    if (definitions.empty())
        return;
    stream << "  <StringColDef>";
    for (const StringColDef& definition : definitions) {
        stream << "<CD";
        writeAttribute(stream, "n", definition.name);
        stream << " l='" << definition.l << "' ol='" << definition.ol << "'/>";
    }
    stream << "</StringColDef>\n";
}
