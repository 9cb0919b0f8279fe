#pragma once

#include <varnoque/export.h>

#include <QStringList>
#include <QTextStream>

#include <memory>
#include <stdexcept>
#include <vector>

/// A graph document, or a part of one, that cannot be read.
class VARNOQUE_API GraphError : public std::runtime_error {
public:
    GraphError(qint64 line, const QString& reason);
};

/// A handle to an element of a graph document. The empty node has no name, attribute, child or text.
class VARNOQUE_API XMLNode {
public:
    XMLNode();
    static XMLNode emptyNode() { return {}; }
    /// The root element of a document. Throws GraphError.
    static XMLNode parse(const QByteArray& document);

    bool isEmpty() const { return getName().isEmpty(); }
    const QString& getName() const;
    qint64 line() const;
    /// Null when the element lacks the attribute. Valid as long as a handle to the element is.
    /// Asking counts as reading, whether or not the value is then used: see unreadAttributes.
    QStringView getAttribute(QAnyStringView name) const;
    /// The names of the element's attributes that nobody has asked for through any handle, in document order. After
    /// the graph has been loaded these are the parameters that no action knows: misspelt ones, most often.
    QStringList unreadAttributes() const;
    /// The names of the element's attributes that were read as numbers, by xmltoi, xmltol, xmltof or xmltob, but hold
    /// no number that the conversion reads whole, in document order: the action has taken its default or the digits at
    /// the start instead (xmltoi reads "1e3" as 1).
    QStringList attributesWithoutNumber() const;
    /// The names of the element's attributes that were read as texts whose default is a number, in document order:
    /// numbers kept as texts so that they may hold variables, which the action expands before it reads the number.
    QStringList numberTextAttributes() const;
    /// Those of numberTextAttributes whose default is a whole number: the action reads them as integers.
    QStringList wholeNumberTextAttributes() const;
    /// Names and values in document order. Looking at them counts as no reading.
    const std::vector<std::pair<QString, QString>>& attributes() const;
    /// The element's own text, exactly; mere indentation between child elements is none.
    const QString& getText() const;

    const std::vector<XMLNode>& children() const;
    int nChildNode() const { return static_cast<int>(children().size()); }
    /// The first child of that name, or the empty node.
    XMLNode getChildNode(QAnyStringView name) const;

private:
    struct Element;
    explicit XMLNode(std::shared_ptr<const Element> element);
    /// The names of the attributes that have (`used`) or lack the AttributeUse bits `use`.
    QStringList attributesUsed(unsigned char use, bool used) const;

    std::shared_ptr<const Element> element_;
};

// Attribute values. Numbers are read from the start of the text, as atoi does; `fallback` stands in for an absent
// attribute and, xmltoa aside, for a text that does not start with a value. Given the text that getAttribute has just
// handed out, they note how the attribute was read: see attributesWithoutNumber and numberTextAttributes.
VARNOQUE_API QString xmltoa(QStringView text, const QString& fallback = {});
VARNOQUE_API bool xmltob(QStringView text, bool fallback = false);
VARNOQUE_API int xmltoi(QStringView text, int fallback = 0);
VARNOQUE_API qint64 xmltol(QStringView text, qint64 fallback = 0);
VARNOQUE_API double xmltof(QStringView text, double fallback = 0);

struct VARNOQUE_API ToXMLStringTool {
    /// Escapes a text for an attribute or an element, so that blanks and line breaks come back as they were.
    static QString toXML(const QString& text);
};

/// Writes a list of texts as <c>one</c><c>two</c>.
VARNOQUE_API void toXML(const QStringList& list, QTextStream& stream);
/// The list that toXML wrote into this element.
VARNOQUE_API QStringList fromXMLSL(const XMLNode& node);
