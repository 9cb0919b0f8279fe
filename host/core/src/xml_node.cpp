#include "parameter_values.h"

#include <varnoque/xml_node.h>

#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <limits>

namespace {

constexpr std::size_t maxDepth = 100;
constexpr char listItem[] = "c";

bool isForbiddenInXml(QChar character)
{
    return character.unicode() < u' ' || character.unicode() >= 0xFFFE;
}

/// How an attribute has been read, as bits.
enum AttributeUse : unsigned char { Asked = 1, WithoutNumber = 2, AsNumberText = 4, AsWholeNumberText = 8 };
using AttributeUses = std::atomic<unsigned char>;

/// The attribute whose value getAttribute handed out last on this thread. An action reads a parameter as
/// xmltoi(node.getAttribute(key)), so the conversions learn from it which attribute they read, and the host knows
/// the action's numbers without a list of them.
struct HandedOut {
    std::weak_ptr<const void> element; ///< tells whether the rest is still valid
    const QChar* data = nullptr;
    qsizetype size = 0;
    AttributeUses* uses = nullptr;
};
thread_local HandedOut handedOut;

/// Notes how the attribute was read when `text` is the value that getAttribute handed out last.
void noteUse(QStringView text, unsigned char use)
{
    if (text.data() != handedOut.data || text.size() != handedOut.size || text.isNull())
        return;
    if (const std::shared_ptr<const void> alive = handedOut.element.lock())
        handedOut.uses->fetch_or(use, std::memory_order_relaxed);
}

/// `isNumber` tells a number that the conversion reads whole: the integer ones read "1e3" as 1.
void noteNumber(QStringView text, bool (*isNumber)(QStringView))
{
    if (text.data() == handedOut.data && !isNumber(text))
        noteUse(text, WithoutNumber);
}

/// The integer at the start of the text, as atoi reads it; `fallback` without one.
qint64 leadingInteger(QStringView text, qint64 fallback)
{
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    const auto isDigit = [](QChar character) { return character >= u'0' && character <= u'9'; };

    text = text.trimmed();
    const bool negative = text.startsWith(u'-');
    if (negative || text.startsWith(u'+'))
        text = text.sliced(1);
    if (text.isEmpty() || !isDigit(text.front()))
        return fallback;

    qint64 value = 0;
    for (auto next = text.begin(); next != text.end() && isDigit(*next); ++next) {
        const int digit = next->unicode() - u'0';
        value = value > (largest - digit) / 10 ? largest : value * 10 + digit;
    }
    return negative ? -value : value;
}

} // namespace

GraphError::GraphError(qint64 line, const QString& reason)
    : std::runtime_error(QString("line %1: %2").arg(QString::number(line), reason).toStdString())
{
}

struct XMLNode::Element {
    QString name;
    qint64 line = 0;
    std::vector<std::pair<QString, QString>> attributes;
    /// AttributeUse bits for each attribute. Handles to one element may be read on several threads.
    mutable std::unique_ptr<AttributeUses[]> uses;
    QString text;
    std::vector<XMLNode> children;

    /// Reads the element at whose start tag the reader stands.
    static XMLNode read(QXmlStreamReader& reader, std::size_t depth);
};

XMLNode XMLNode::Element::read(QXmlStreamReader& reader, std::size_t depth)
{
    if (depth > maxDepth)
        throw GraphError(reader.lineNumber(), "elements are nested too deeply");

    auto element = std::make_shared<Element>();
    element->name = reader.qualifiedName().toString();
    element->line = reader.lineNumber();
    for (const QXmlStreamAttribute& attribute : reader.attributes())
        element->attributes.emplace_back(attribute.qualifiedName().toString(), attribute.value().toString());
    element->uses = std::make_unique<AttributeUses[]>(element->attributes.size());

    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::EndElement) {
        if (reader.isStartElement())
            element->children.push_back(read(reader, depth + 1));
        else if (reader.isCharacters())
            element->text += reader.text();
    }
    if (!element->children.empty() && element->text.trimmed().isEmpty())
        element->text.clear();
    return XMLNode(std::move(element));
}

XMLNode::XMLNode() : element_(std::make_shared<Element>()) {}

XMLNode::XMLNode(std::shared_ptr<const Element> element) : element_(std::move(element)) {}

XMLNode XMLNode::parse(const QByteArray& document)
{
    QXmlStreamReader reader(document);
    XMLNode root;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement)
            root = Element::read(reader, 1);
    }
    if (reader.hasError())
        throw GraphError(reader.lineNumber(), reader.errorString());
    return root;
}

const QString& XMLNode::getName() const
{
    return element_->name;
}

qint64 XMLNode::line() const
{
    return element_->line;
}

QStringView XMLNode::getAttribute(QAnyStringView name) const
{
    const auto& attributes = element_->attributes;
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        const auto& [key, value] = attributes[i];
        if (QAnyStringView::equal(key, name)) {
            element_->uses[i].fetch_or(Asked, std::memory_order_relaxed);
            handedOut = {element_, value.constData(), value.size(), &element_->uses[i]};
            return {value.constData(), value.size()}; // not null, even when empty
        }
    }
    return {};
}

QStringList XMLNode::attributesUsed(unsigned char use, bool used) const
{
    QStringList names;
    for (std::size_t i = 0; i < element_->attributes.size(); ++i) {
        if (((element_->uses[i].load(std::memory_order_relaxed) & use) != 0) == used)
            names.append(element_->attributes[i].first);
    }
    return names;
}

QStringList XMLNode::unreadAttributes() const
{
    return attributesUsed(Asked, false);
}

QStringList XMLNode::attributesWithoutNumber() const
{
    return attributesUsed(WithoutNumber, true);
}

QStringList XMLNode::numberTextAttributes() const
{
    return attributesUsed(AsNumberText, true);
}

QStringList XMLNode::wholeNumberTextAttributes() const
{
    return attributesUsed(AsWholeNumberText, true);
}

const std::vector<std::pair<QString, QString>>& XMLNode::attributes() const
{
    return element_->attributes;
}

const QString& XMLNode::getText() const
{
    return element_->text;
}

const std::vector<XMLNode>& XMLNode::children() const
{
    return element_->children;
}

XMLNode XMLNode::getChildNode(QAnyStringView name) const
{
    const auto found = std::find_if(children().begin(), children().end(), [name](const XMLNode& child) {
        return QAnyStringView::equal(child.getName(), name);
    });
    return found == children().end() ? emptyNode() : *found;
}

QString xmltoa(QStringView text, const QString& fallback)
{
    // A text parameter whose default is a number is a number that may hold variables; with a whole default the action
    // reads an integer, and QString::toInt reads digits alone.
    if (text.data() == handedOut.data && holdsNumber(fallback))
        noteUse(text, holdsWholeNumber(fallback) ? AsNumberText | AsWholeNumberText : AsNumberText);
    return text.isNull() ? fallback : text.toString();
}

bool xmltob(QStringView text, bool fallback)
{
    if (text.trimmed().compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    if (text.trimmed().compare(u"false", Qt::CaseInsensitive) == 0)
        return false;
    noteNumber(text, holdsNumber);
    return leadingInteger(text, fallback) != 0;
}

int xmltoi(QStringView text, int fallback)
{
    using Limits = std::numeric_limits<int>;
    noteNumber(text, readsAsInteger);
    return static_cast<int>(std::clamp<qint64>(leadingInteger(text, fallback), Limits::min(), Limits::max()));
}

qint64 xmltol(QStringView text, qint64 fallback)
{
    noteNumber(text, readsAsInteger);
    return leadingInteger(text, fallback);
}

double xmltof(QStringView text, double fallback)
{
    noteNumber(text, holdsNumber);
    text = text.trimmed();
    const QByteArray ascii = text.sliced(text.startsWith(u'+') ? 1 : 0).toLatin1();
    double value = fallback;
    std::from_chars(ascii.begin(), ascii.end(), value); // leaves the value alone when it fails
    return value;
}

QString ToXMLStringTool::toXML(const QString& text)
{
    static const QHash<QChar, QString> references = {{u'&', "&amp;"},   {u'<', "&lt;"},   {u'>', "&gt;"},
                                                     {u'\'', "&apos;"}, {u'"', "&quot;"}, {u'\t', "&#9;"},
                                                     {u'\n', "&#10;"},  {u'\r', "&#13;"}};
    QString escaped;
    for (const QChar character : text) {
        if (const auto reference = references.find(character); reference != references.end())
            escaped += *reference;
        else
            escaped += isForbiddenInXml(character) ? QChar(QChar::ReplacementCharacter) : character;
    }
    return escaped;
}

void toXML(const QStringList& list, QTextStream& stream)
{
    for (const QString& text : list)
        stream << '<' << listItem << '>' << ToXMLStringTool::toXML(text) << "</" << listItem << '>';
}

QStringList fromXMLSL(const XMLNode& node)
{
    QStringList list;
    for (const XMLNode& child : node.children()) {
        if (child.getName() == listItem)
            list.append(child.getText());
    }
    return list;
}
