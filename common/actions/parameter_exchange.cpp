/*
 * Moves attributes between an XML node and fields, in a direction fixed when the exchange is made.
 * Each `value` overload either reads its key, with the fallback for what the node lacks, or writes
 * the field to the stream. Lists do not go through the exchange: the free functions below write
 * them as child elements when the start tag is closed, so the attributes have to be written first.
 */
#include "common/actions/parameter_exchange.h"

#include <QLocale>

#include <algorithm>

ParameterExchange::ParameterExchange(XMLNode node, QTextStream* stream, const GlobalParameters* globals)
    : node_(std::move(node)), stream_(stream), globals_(globals)
{
}

ParameterExchange ParameterExchange::loading(const XMLNode& node, const GlobalParameters* globals)
{
    // The null stream is what marks an exchange as loading.
    return {node, nullptr, globals};
}

ParameterExchange ParameterExchange::saving(QTextStream& stream, const GlobalParameters* globals)
{
    // Only the address of the stream is kept, so the stream must outlive the exchange.
    return {XMLNode::emptyNode(), &stream, globals};
}

bool ParameterExchange::documentIsAtLeast(double version) const
{
    return !isLoading() || globals_ == nullptr || globals_->documentVersion() >= version;
}

void ParameterExchange::value(const char* key, QString& field, const QString& fallback, Save save)
{
    // An attribute left out because it equals the fallback comes back only if loading uses the
    // same fallback. Changing a fallback therefore changes what existing documents mean.
    if (isLoading())
        field = xmltoa(node_.getAttribute(key), fallback);
    else if (save == Save::Always || field != fallback)
        writeAttribute(*stream_, key, field);
}

void ParameterExchange::value(const char* key, bool& field, bool fallback, Save save)
{
    if (isLoading())
        field = xmltob(node_.getAttribute(key), fallback);
    else if (save == Save::Always || field != fallback)
        writeAttribute(*stream_, key, field ? "1" : "0");
}

void ParameterExchange::value(const char* key, int& field, int fallback, Save save)
{
    if (isLoading())
        field = xmltoi(node_.getAttribute(key), fallback);
    else if (save == Save::Always || field != fallback)
        writeAttribute(*stream_, key, QString::number(field));
}

void ParameterExchange::value(const char* key, double& field, double fallback, Save save)
{
    // Writes the fewest digits that still read back as the same double: 0.1 becomes "0.1".
    if (isLoading())
        field = xmltof(node_.getAttribute(key), fallback);
    else if (save == Save::Always || field != fallback)
        writeAttribute(*stream_, key, QString::number(field, 'g', QLocale::FloatingPointShortest));
}

void ParameterExchange::onSince(double version, const char* key, bool& field, Save save)
{
    // The version test becomes the fallback. While saving it is true, so by default only an option
    // that is off is written; an older document without the attribute loads as off.
    value(key, field, documentIsAtLeast(version), save);
}

void ParameterExchange::fileName(const char* key, QString& field, Save save)
{
    // Has to come before the write, which takes its text from the field.
    if (!isLoading() && globals_ != nullptr)
        field = globals_->contractFile(field);
    value(key, field, {}, save);
}

void writeAttribute(QTextStream& stream, const char* key, const QString& value)
{
    stream << ' ' << key << "='" << ToXMLStringTool::toXML(value) << '\'';
}

void writeList(QTextStream& stream, const NamedList& list)
{
    if (list.items.isEmpty())
        return;
    stream << "  <" << list.element << '>';
    toXML(list.items, stream);
    stream << "</" << list.element << ">\n";
}

void closeElement(QTextStream& stream, const QString& name, std::initializer_list<NamedList> lists)
{
    // Also holds when no lists are given, which makes the element self-closing.
    if (std::all_of(lists.begin(), lists.end(), [](const NamedList& list) { return list.items.isEmpty(); })) {
        stream << "/>\n";
        return;
    }
    stream << ">\n";
    for (const NamedList& list : lists)
        writeList(stream, list);
    stream << "</" << name << ">\n";
}
