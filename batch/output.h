#pragma once

// The console's writes to its descriptors and what a failed one reports.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace batch {

// A write that failed: the run stops, and this is its message.
class WriteError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Where the console writes text: standard output, standard error, a file, or a test's string.
class TextOutput
{
public:
    virtual ~TextOutput() = default;
    // Writes all of `text`, or throws WriteError.
    virtual void write(std::string_view text) = 0;
    // Whether a person reads it on a terminal.
    virtual bool isTerminal() const { return false; }
    // The columns of that terminal as it tells them now; 0 when it tells none.
    virtual std::size_t columns() const { return 0; }

protected:
    TextOutput() = default;
    TextOutput(const TextOutput &) = default;
    TextOutput &operator=(const TextOutput &) = default;
};

// An open file descriptor, written with write(2) and no buffer of its own: what a write returned
// from is the system's, so that nothing written is lost when a signal ends the program.
class FileOutput final : public TextOutput
{
public:
    // `name` says in messages what the descriptor is, e.g. "la salida estándar".
    FileOutput(int descriptor, std::string name);

    void write(std::string_view text) override;
    bool isTerminal() const override;
    std::size_t columns() const override;

private:
    int descriptor_;
    std::string name_;
};

// A descriptor that may be closed, or unwritable: standard error, where nothing is left to tell
// of a failure. A write that fails throws nothing, but is remembered, so that the program can
// still end with the status of a failure.
class BestEffortOutput final : public TextOutput
{
public:
    explicit BestEffortOutput(TextOutput &output)
        : output_(output)
    {}

    void write(std::string_view text) override;
    bool isTerminal() const override { return output_.isTerminal(); }
    std::size_t columns() const override { return output_.columns(); }
    bool failed() const { return failed_; }

private:
    TextOutput &output_;
    bool failed_ = false;
};

// A test's output, as wide as the test says.
class StringOutput final : public TextOutput
{
public:
    void write(std::string_view text) override { text_.append(text); }
    std::size_t columns() const override { return columns_; }
    const std::string &text() const { return text_; }
    void setColumns(std::size_t columns) { columns_ = columns; }

private:
    std::string text_;
    std::size_t columns_ = 0;
};

// Standard input, output and error that were closed when the program started are opened on
// /dev/null, output and error read-only: writes to them still fail, and no file that the program
// opens later can take their place.
void occupyClosedStandardDescriptors();

} // namespace batch
