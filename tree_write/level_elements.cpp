#include "tree_write/level_elements.h"

#include "common/actions/parameter_exchange.h"

namespace tree_write {
namespace {

void exchangeAttributes(ParameterExchange exchange, WriteItem& item)
{
    exchange.value("type", item.type, 0);
    exchange.value("text", item.text);
    exchange.value("calledLevel", item.calledLevel);
    exchange.value("p1", item.p1);
}

void exchangeAttributes(ParameterExchange exchange, WriteLevel& level)
{
    exchange.value("name", level.name);
    exchange.value("partitionCol", level.partitionCol);
    exchange.value("commaSeparated", level.commaSeparated, true);
}

WriteItem loadItem(const XMLNode& element)
{
    WriteItem item{.columns = fromXMLSL(element)};
    exchangeAttributes(ParameterExchange::loading(element, nullptr), item);
    return item;
}

WriteLevel loadLevel(const XMLNode& element, const Dialect& dialect)
{
    WriteLevel level{.items = {}};
    exchangeAttributes(ParameterExchange::loading(element, nullptr), level);
    level.commaSeparated |= !dialect.hasCommaOption;
    for (const XMLNode& child : element.children())
        level.items.push_back(loadItem(child));
    return level;
}

void saveItem(QTextStream& stream, WriteItem& item)
{
    stream << "\t\t\t<Item";
    exchangeAttributes(ParameterExchange::saving(stream, nullptr), item);
    if (item.columns.isEmpty()) {
        stream << "/>\n";
        return;
    }
    stream << '>';
    toXML(item.columns, stream);
    stream << "</Item>\n";
}

} // namespace

std::vector<WriteLevel> loadLevels(const XMLNode& element, const Dialect& dialect)
{
    std::vector<WriteLevel> levels;
    for (const XMLNode& child : element.children())
        levels.push_back(loadLevel(child, dialect));
    return levels;
}

void saveLevels(QTextStream& stream, const std::vector<WriteLevel>& levels)
{
    stream << "\t<Levels>\n";
    for (WriteLevel level : levels) {
        stream << "\t\t<Level";
        exchangeAttributes(ParameterExchange::saving(stream, nullptr), level);
        stream << ">\n";
        for (WriteItem& item : level.items)
            saveItem(stream, item);
        stream << "\t\t</Level>\n";
    }
    stream << "\t</Levels>\n";
}

} // namespace tree_write
