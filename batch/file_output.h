#pragma once

#include "interrupts.h"
#include "output.h"

#include <string>

namespace batch {

// A file that appears whole or not at all: it is written under a temporary name beside it and
// takes its own name only when commit() is called, so that a run that fails or is interrupted
// leaves no half-written file behind, nor a file of that name that is not its own.
class FileReplacement
{
public:
    explicit FileReplacement(std::string fileName); // throws WriteError
    ~FileReplacement();
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    // The open temporary file, for writing.
    int descriptor() const { return descriptor_; }
    TextOutput &output() { return output_; }
    // Throws WriteError.
    void commit();

private:
    std::string fileName_;
    std::string temporaryName_;
    int descriptor_ = -1;
    RemovedOnInterrupt removal_;
    FileOutput output_;
};

} // namespace batch
