#pragma once

#include <varnoque/files.h>
#include <varnoque/utf16_view.h>

#include <QStringDecoder>

#include <string>

/// Splits a UTF-8 file into the records of RFC 4180; a bare line feed ends a record too. Throws std::runtime_error.
class CsvParser {
public:
    explicit CsvParser(std::unique_ptr<MyReadFile> file);

    /// False at the end of the file.
    bool nextRecord();
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    /// Null for an empty field without quotes.
    QStringView field(int index) const;
    float progress() const;

    /// Throws an error about the current record.
    [[noreturn]] void reject(const QString& reason) const;

private:
    static constexpr int endOfFile = -1;

    struct Field {
        std::size_t start;
        std::size_t end;
        bool quoted;
    };

    int peek() { return next_ < decodedSize_ || refill() ? decoded_[next_] : endOfFile; }
    bool take(char16_t expected);
    bool refill();
    void readPlain();
    void readQuoted();
    void readLineEnd();

    std::unique_ptr<MyReadFile> file_;
    QStringDecoder decoder_{QStringDecoder::Utf8};
    std::string bytes_;
    std::u16string decoded_;
    std::size_t decodedSize_ = 0;
    std::size_t next_ = 0;

    std::u16string record_;
    std::vector<Field> fields_;
    qint64 recordLine_ = 1;
    qint64 line_ = 1;
};
