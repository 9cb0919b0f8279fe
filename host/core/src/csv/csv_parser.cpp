/*
 * Turns the bytes of a file into records in stages: refill() reads a block and decodes it to
 * UTF-16, peek() and take() hand out characters across block borders, and nextRecord() collects
 * fields from them. The text of a record lies joined in record_, without its quoting, and fields_
 * marks each part. The next record overwrites both, so a view from field() lasts only until then.
 */
#include "csv/csv_parser.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr std::size_t blockBytes = std::size_t{64} << 10;

bool endsPlainField(int character)
{
    return character == u',' || character == u'\r' || character == u'\n';
}

} // namespace

CsvParser::CsvParser(std::unique_ptr<MyReadFile> file)
    : file_(std::move(file)), bytes_(blockBytes, 0), decoded_(decoder_.requiredSpace(blockBytes), 0)
{
}

bool CsvParser::nextRecord()
{
    record_.clear();
    fields_.clear();
    recordLine_ = line_;
    if (peek() == endOfFile)
        return false;

    do {
        // Offsets stay right when record_ grows and moves. For a,"b" the text is ab and the fields
        // are 0 to 1 and 1 to 2, the second marked as quoted.
        const std::size_t start = record_.size();
        const bool quoted = take(u'"');
        quoted ? readQuoted() : readPlain();
        fields_.push_back({start, record_.size(), quoted});
    } while (take(u','));
    readLineEnd();
    return true;
}

QStringView CsvParser::field(int index) const
{
    const Field& field = fields_[index];
    // A quoted empty field gives a view that is empty but not null, which is how empty text
    // differs from a missing value.
    if (field.start == field.end && !field.quoted)
        return {};
    return {record_.data() + field.start, record_.data() + field.end};
}

float CsvParser::progress() const
{
    return file_->size() > 0 ? static_cast<float>(file_->tell()) / static_cast<float>(file_->size()) : 0;
}

void CsvParser::reject(const QString& reason) const
{
    throw std::runtime_error("line " + std::to_string(recordLine_) + ": " + reason.toStdString());
}

bool CsvParser::take(char16_t expected)
{
    if (peek() != expected)
        return false;
    ++next_;
    return true;
}

bool CsvParser::refill()
{
    const std::int64_t count = file_->read(bytes_.data(), bytes_.size());
    if (count < 0)
        reject("cannot read the file");
    auto* start = reinterpret_cast<QChar*>(decoded_.data());
    decodedSize_ = decoder_.appendToBuffer(start, QByteArrayView(bytes_.data(), count)) - start;
    next_ = 0;
    if (decoder_.hasError())
        throw std::runtime_error("the text is not UTF-8");
    return decodedSize_ > 0;
}

void CsvParser::readPlain()
{
    while (peek() != endOfFile && !endsPlainField(peek())) {
        const char16_t* start = decoded_.data() + next_;
        const char16_t* end = std::find_if(start, start + (decodedSize_ - next_), endsPlainField);
        // A field cut by the end of a block is appended in parts: the next peek() refills, and the
        // loop goes on.
        record_.append(start, end - start);
        next_ += end - start;
    }
}

void CsvParser::readQuoted()
{
    for (;;) {
        const int character = peek();
        if (character == endOfFile)
            reject("a quote is never closed");
        ++next_;
        // A quote ends the field unless a second one follows, which stands for one quote: "a""b"
        // gives a"b.
        if (character == u'"' && !take(u'"'))
            return;
        // Line feeds inside quotes count too, so the line numbers in later errors stay right.
        if (character == u'\n')
            ++line_;
        record_.push_back(static_cast<char16_t>(character));
    }
}

void CsvParser::readLineEnd()
{
    const bool carriageReturn = take(u'\r');
    // CR LF, a lone LF, a lone CR and the end of the file all end a record. A plain field stops
    // only at these or at a comma, so the error arises only after a quoted one, as in "a"b.
    if (!take(u'\n') && !carriageReturn && peek() != endOfFile)
        reject("text follows a closing quote");
    ++line_;
}
